#pragma once

#include <string>

#include "ui/Label.h"

namespace quillon {

// A label of one line that shows as much of its caption as fits, cut with an ellipsis. Its
// tooltip holds the whole of what it has to say whenever the line shows less.
class TElidedLabel : public TLabel {
  public:
    explicit TElidedLabel(QWidget* parent);

    void SetCaption(const std::string& caption) override;
    // Shows caption; whole, which begins with it, may say more than the line has room for.
    void SetCaption(const std::string& caption, const std::string& whole);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowFitting();

    std::string Whole_;
};

}  // namespace quillon
