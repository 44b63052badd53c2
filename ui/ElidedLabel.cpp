/*
 * Cuts a caption to the label's width, afresh after each new caption and each resize. Caption()
 * keeps the uncut text, so widening the label brings it back.
 */
#include "ui/ElidedLabel.h"

namespace quillon {

TElidedLabel::TElidedLabel(QWidget* parent) : TLabel(parent) {}

void TElidedLabel::SetCaption(const std::string& caption) {
    SetCaption(caption, caption);
}

void TElidedLabel::SetCaption(const std::string& caption, const std::string& whole) {
    Whole_ = whole;
    TLabel::SetCaption(caption);
    ShowFitting();
}

void TElidedLabel::resizeEvent(QResizeEvent* event) {
    TLabel::resizeEvent(event);
    ShowFitting();
}

void TElidedLabel::ShowFitting() {
    const QString fitting =
        fontMetrics().elidedText(ShownText(Caption()), Qt::ElideRight, contentsRect().width());
    const QString whole = ShownText(Whole_);
    setText(fitting);
    // When whole says more than the caption, the tooltip appears even though the caption itself
    // fits.
    setToolTip(fitting == whole ? QString() : whole);
}

}  // namespace quillon
