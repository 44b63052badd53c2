/*
 * Shows a trend as a cached image and lets the user zoom, drag and hover over it. Setters and
 * mouse handlers change the inputs and then call Refresh, which recomputes the view in the
 * following modes and requests a repaint if the inputs differ from those last drawn. The drawing
 * itself waits until paintEvent asks Picture for the image. Zooming or dragging switches to the
 * free mode, where Refresh leaves the view alone.
 */
#include "ui/TrendWidget.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "ui/TrendPicture.h"

namespace quillon {

namespace {

// One notch of the wheel shows a fifth less, or a quarter more.
constexpr double kZoomPerNotch = 0.8;
// Qt reports wheel turns in eighths of a degree, and a usual notch is 15 degrees.
constexpr int kWheelNotch = 120;
// A mark counts as under the pointer this many pixels either side.
constexpr int32_t kMarkReach = 3;

}  // namespace

TTrendWidget::TTrendWidget(QWidget* parent) : QWidget(parent) {
    // Qt skips erasing the background, so paintEvent has to cover the whole widget, which the
    // picture does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
}

void TTrendWidget::SetData(const TTrendData* Data) {
    // The pointer is kept and read at later paints and tooltips, so the data must outlive its use
    // here or be replaced through SetData first.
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
    if (Drawn_ != Inputs()) {
        update();
    }
}

TTrendWidget::TInputs TTrendWidget::Inputs() const {
    // The revision stands for the data's content: the same pointer with a new revision counts as
    // changed.
    return TInputs{Data_, Data_ != nullptr ? Data_->Revision() : 0, View_, Shown_, size()};
}

const QImage& TTrendWidget::Picture() {
    const TInputs Wanted = Inputs();
    // Repaints with unchanged inputs, such as after being uncovered, reuse the image.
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
}

void TTrendWidget::LeaveMode() {
    if (Mode_ != tvFree) {
        // Set before the callback runs, so a listener already finds the free mode; further moves
        // in that mode do not call it again.
        Mode_ = tvFree;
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
    // The power makes partial notches add up: a delta of 120 gives 0.8, -120 gives 1.25, and two
    // of 60 equal one of 120.
    View_ = ZoomedView(View_, At, std::pow(kZoomPerNotch, static_cast<double>(Delta) / kWheelNotch),
                       EndSecs());
    // Must come before Refresh, which would otherwise overwrite the new view with the mode's own.
    LeaveMode();
    Refresh();
}

void TTrendWidget::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        DragX_ = Event->position().toPoint().x();
        // Each move is measured from this starting view, not the last one, so rounding does not
        // build up.
        DragView_ = View_;
    }
}

void TTrendWidget::mouseMoveEvent(QMouseEvent* Event) {
    if (!DragX_ || (Event->buttons() & Qt::LeftButton) == 0 || width() <= 0) {
        return;
    }
    const int Moved = Event->position().toPoint().x() - *DragX_;
    // A click without movement does not end following. Once free, a return to the starting column
    // must still be applied to restore the view.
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

bool TTrendWidget::event(QEvent* Event) {
    if (Event->type() != QEvent::ToolTip) {
        return QWidget::event(Event);
    }
    auto* Help = static_cast<QHelpEvent*>(Event);
    const QString Tip = TipAt(Help->pos().x());
    if (Tip.isEmpty()) {
        QToolTip::hideText();
        // With no mark in reach the tooltip event is left unaccepted, and an earlier tip is
        // hidden.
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
