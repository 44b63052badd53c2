#pragma once

#include <string>

#include "ui/Label.h"

namespace quillon {

// A label of one line that shows as much of its caption as fits, cut with an ellipsis; a cut
// caption is the label's tooltip, whole.
class TElidedLabel : public TLabel {
  public:
    explicit TElidedLabel(QWidget* parent);

    void SetCaption(const std::string& caption) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowFitting();
};

}  // namespace quillon
