#pragma once

#include <QLabel>
#include <string>

namespace quillon {

// A label whose caption is kept as the program wrote it ("\r\n" line breaks included), so
// handlers can read it back and cut it; the screen shows plain line breaks.
class TLabel : public QLabel {
  public:
    TLabel(QWidget* parent, const std::string& caption = {});

    const std::string& Caption() const { return Caption_; }
    virtual void SetCaption(const std::string& caption);

  protected:
    // The caption as the screen shows it.
    static QString ShownText(const std::string& caption);

  private:
    std::string Caption_;
};

}  // namespace quillon
