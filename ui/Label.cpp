/*
 * Stores the caption untouched and gives Qt a converted copy in which "\r\n" has become "\n".
 */
#include "ui/Label.h"

namespace quillon {

TLabel::TLabel(QWidget* parent, const std::string& caption) : QLabel(parent) {
    // During construction this runs TLabel's own SetCaption, not a derived class's override.
    SetCaption(caption);
}

void TLabel::SetCaption(const std::string& caption) {
    Caption_ = caption;
    setText(ShownText(caption));
}

QString TLabel::ShownText(const std::string& caption) {
    QString shown = QString::fromStdString(caption);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

}  // namespace quillon
