#pragma once

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/TrendData.h"
#include "ui/TrendGeometry.h"

namespace quillon {

// What the view follows: the latest minutes, the whole run, or where the operator put it.
enum TTrendMode : uint8_t { tvFollow, tvWholeRun, tvFree };

// The trend's picture: draws a view of its data, zooms with the wheel about the pointer, pans
// when dragged with the left button, reads out the readings of the column under the pointer
// and tells the text of the marks the pointer rests on. Zooming or panning leaves Follow and
// Whole run.
class TTrendWidget : public QWidget {
  public:
    explicit TTrendWidget(QWidget* parent);

    // Shows Data, which must outlive the widget or be replaced first; none shows nothing.
    void SetData(const TTrendData* Data);
    const TTrendData* Data() const { return Data_; }
    TTrendMode Mode() const { return Mode_; }
    void SetMode(TTrendMode Mode);
    const TTrendView& View() const { return View_; }
    // Bit i set: lane i shown.
    uint32_t Shown() const { return Shown_; }
    void SetShown(uint32_t Shown);

    // Brings the view up to the data (Follow and Whole run move with a run) and asks for a
    // paint when the picture would change.
    void Refresh();
    // The picture as the next paint shows it, drawn now if it is out of date.
    const QImage& Picture();

    // The texts of the marks within reach of column X, one a line; empty where there are none.
    QString TipAt(int32_t X) const;
    // What the readout by the pointer says, and where its box is drawn; empty while the
    // pointer is away from the picture.
    QString Readout() const;
    QRect ReadoutBox() const;

    // Runs when zooming or panning changed the mode.
    std::function<void()> ModeChanged;

  protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

  private:
    // Everything a picture is drawn from: equal inputs draw the same pixels.
    struct TInputs {
        const TTrendData* Data = nullptr;
        uint64_t Revision = 0;
        TTrendView View;
        uint32_t Shown = 0;
        QSize Size;
        bool operator==(const TInputs&) const = default;
    };
    TInputs Inputs() const;
    double EndSecs() const { return Data_ != nullptr ? Data_->EndSecs() : 0; }
    void LeaveMode();

    const TTrendData* Data_ = nullptr;
    TTrendMode Mode_ = tvFollow;
    TTrendView View_;
    uint32_t Shown_ = ~0u;
    QImage Picture_;
    std::optional<TInputs> Drawn_;
    // The pointer's column while it is over the picture.
    std::optional<int32_t> PointerX_;
    // The drag's start: the pointer's x and the view then.
    std::optional<int> DragX_;
    TTrendView DragView_;
};

}  // namespace quillon
