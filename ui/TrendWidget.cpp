/*
 * Shows a trend from a cached picture and lets the mouse move the view. Setters, the wheel and
 * drags change the state and then call Refresh, which asks for a paint only if the picture's
 * inputs differ from those last drawn. The paint goes through Picture, which redraws on the same
 * comparison, and lays the pointer's readout on top. Code that sets View_ itself must call
 * LeaveMode before Refresh, or a following mode overwrites that view.
 */
#include "ui/TrendWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/TrendPicture.h"
#include "ui/TrendReadout.h"

namespace quillon {

namespace {

// One notch of the wheel shows a fifth less, or a quarter more.
constexpr double kZoomPerNotch = 0.8;
constexpr int kWheelNotch = 120;
// A mark counts as under the pointer this many pixels either side.
constexpr int32_t kMarkReach = 3;
// The readout's box keeps this far from the pointer, its text this far inside it.
constexpr int32_t kReadoutOffset = 12;
constexpr int32_t kReadoutPadding = 4;

}  // namespace

TTrendWidget::TTrendWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and the readout follows a bare
    // pointer.
    setMouseTracking(true);
    setMinimumSize(200, 120);
}

void TTrendWidget::SetData(const TTrendData* Data) {
    Data_ = Data;
    Refresh();
}

void TTrendWidget::SetMode(TTrendMode Mode) {
    Mode_ = Mode;
    Refresh();
}

void TTrendWidget::SetShown(uint32_t Shown) {
    Shown_ = Shown;
    Refresh();
}

void TTrendWidget::Refresh() {
    if (Mode_ == tvFollow) {
        View_ = FollowView(EndSecs());
    } else if (Mode_ == tvWholeRun) {
        View_ = WholeRunView(EndSecs());
    }
    // Until the first picture is drawn Drawn_ is empty, which compares unequal to any inputs.
    if (Drawn_ != Inputs()) {
        update();
    }
}

TTrendWidget::TInputs TTrendWidget::Inputs() const {
    // The revision stands in for the data's contents: new readings behind the same pointer show
    // only if it changes.
    return TInputs{Data_, Data_ != nullptr ? Data_->Revision() : 0, View_, Shown_, size()};
}

const QImage& TTrendWidget::Picture() {
    const TInputs Wanted = Inputs();
    if (Drawn_ != Wanted) {
        if (Picture_.size() != size()) {
            Picture_ = QImage(size(), QImage::Format_RGB32);
        }
        if (Data_ != nullptr) {
            DrawTrend(Picture_, *Data_, View_, Shown_);
        } else {
            Picture_.fill(kTrendBackground);
        }
        Drawn_ = Wanted;
    }
    return Picture_;
}

void TTrendWidget::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    Painter.drawImage(0, 0, Picture());
    const QString Text = Readout();
    if (Text.isEmpty()) {
        return;
    }
    // Over the picture, not in it: an export holds no pointer.
    Painter.fillRect(
        QRect(*PointerX_, kTrendMarkStrip, 1, height() - kTrendMarkStrip - kTrendAxisHeight),
        QColor::fromRgb(kTrendCursor));
    const QRect Box = ReadoutBox();
    Painter.fillRect(Box, QColor::fromRgb(kTrendReadoutBackground));
    Painter.setPen(QColor::fromRgb(kTrendCursor));
    Painter.drawRect(Box.adjusted(0, 0, -1, -1));
    Painter.setPen(QColor::fromRgb(kTrendReadoutText));
    Painter.drawText(
        Box.adjusted(kReadoutPadding, kReadoutPadding, -kReadoutPadding, -kReadoutPadding),
        Qt::AlignLeft | Qt::AlignTop, Text);
}

QString TTrendWidget::Readout() const {
    if (!PointerX_ || Data_ == nullptr) {
        return {};
    }
    return QString::fromStdString(ReadoutText(*Data_, View_, width(), Shown_, *PointerX_));
}

QRect TTrendWidget::ReadoutBox() const {
    const QString Text = Readout();
    if (Text.isEmpty()) {
        return {};
    }
    const QSize Size =
        fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, Text).size() +
        QSize(2 * kReadoutPadding, 2 * kReadoutPadding);
    // Right of the pointer where it fits, else left of it; below the flags; inside the plot.
    int32_t Left = *PointerX_ + kReadoutOffset;
    // With a width of 800, a box of 200 and the pointer at 700, 712 + 200 overruns, so the box
    // starts at 700 - 12 - 200 = 488.
    if (Left + Size.width() > width()) {
        Left = *PointerX_ - kReadoutOffset - Size.width();
    }
    // The inner max keeps clamp's upper bound from falling below its lower one, which would be
    // undefined; a box wider than the widget starts at 0.
    Left = std::clamp(Left, 0, std::max(width() - Size.width(), 0));
    const int32_t Top = std::clamp(kTrendFlagRows * kTrendMarkStrip + 2, 0,
                                   std::max(height() - kTrendAxisHeight - Size.height(), 0));
    return QRect(QPoint(Left, Top), Size);
}

void TTrendWidget::LeaveMode() {
    if (Mode_ != tvFree) {
        Mode_ = tvFree;
        // Mode_ is already tvFree here, so the callback reads the new mode; it does not run again
        // while the view stays free.
        if (ModeChanged) {
            ModeChanged();
        }
    }
}

void TTrendWidget::wheelEvent(QWheelEvent* Event) {
    const int Delta = Event->angleDelta().y();
    if (Delta == 0 || width() <= 0) {
        return;
    }
    const double At = Event->position().x() / width();
    // A delta of 120 scales the span by 0.8, -120 by 1.25 and 60 by about 0.89, so two half
    // notches zoom as far as one whole.
    View_ = ZoomedView(View_, At, std::pow(kZoomPerNotch, static_cast<double>(Delta) / kWheelNotch),
                       EndSecs());
    LeaveMode();
    Refresh();
}

void TTrendWidget::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        DragX_ = Event->position().toPoint().x();
        DragView_ = View_;
    }
}

void TTrendWidget::mouseMoveEvent(QMouseEvent* Event) {
    PointerX_ = Event->position().toPoint().x();
    // The pointer is not among the picture's inputs, so Refresh would not ask for this paint.
    update();
    if (!DragX_ || (Event->buttons() & Qt::LeftButton) == 0 || width() <= 0) {
        return;
    }
    // Measured from the press and applied to the view saved then, so rounding does not build up
    // over a drag. Moving 100 pixels right on a width of 1000 and a span of 600 s asks for a view
    // 60 s earlier.
    const int Moved = Event->position().toPoint().x() - *DragX_;
    // A press without movement must not end following; once free, zero goes through so that
    // dragging back to the start restores the view.
    if (Moved == 0 && Mode_ != tvFree) {
        return;
    }
    // The time under the pointer stays under it.
    View_ = PannedView(DragView_, -Moved * DragView_.SpanSecs / width(), EndSecs());
    LeaveMode();
    Refresh();
}

void TTrendWidget::mouseReleaseEvent(QMouseEvent*) {
    DragX_.reset();
}

void TTrendWidget::leaveEvent(QEvent*) {
    PointerX_.reset();
    update();
}

bool TTrendWidget::event(QEvent* Event) {
    if (Event->type() != QEvent::ToolTip) {
        return QWidget::event(Event);
    }
    auto* Help = static_cast<QHelpEvent*>(Event);
    const QString Tip = TipAt(Help->pos().x());
    if (Tip.isEmpty()) {
        QToolTip::hideText();
        // An ignored tooltip event passes on to the parent widget, which may have a tip of its
        // own.
        Event->ignore();
    } else {
        QToolTip::showText(Help->globalPos(), Tip, this);
    }
    return true;
}

QString TTrendWidget::TipAt(int32_t X) const {
    QStringList Lines;
    if (Data_ != nullptr) {
        for (size_t m : MarksNear(Data_->Marks(), View_, width(), X, kMarkReach)) {
            Lines << QString::fromStdString(MarkText(Data_->Marks()[m]));
        }
    }
    return Lines.join('\n');
}

}  // namespace quillon
