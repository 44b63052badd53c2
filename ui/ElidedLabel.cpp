#include "ui/ElidedLabel.h"

namespace quillon {

TElidedLabel::TElidedLabel(QWidget* parent) : TLabel(parent) {}

void TElidedLabel::SetCaption(const std::string& caption) {
    TLabel::SetCaption(caption);
    ShowFitting();
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
    TLabel::resizeEvent(event);
    ShowFitting();
}

void TElidedLabel::ShowFitting() {
    const QString whole = ShownText(Caption());
    const QString fitting = fontMetrics().elidedText(whole, Qt::ElideRight, contentsRect().width());
    setText(fitting);
    setToolTip(fitting == whole ? QString() : whole);
}

}  // namespace quillon
