#include "app/MainForm.h"

#include <QResizeEvent>

#include "support/TheseUtils.h"

namespace quillon {

TMainForm::TMainForm(TMainFormServices services)
    : CorrectDragTime(1, services.TimersRun, [this] { CorrectDragTimeTimer(); }),
      TestTime(15, services.TimersRun, [] {}),
      RecoverTime(1000, services.TimersRun, [] {}),
      Services_(std::move(services)) {
    setWindowTitle(QStringLiteral("Vandrel Quillon 6"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The controls are laid out in pixels: a pixel-sized font keeps every caption inside them.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    C = CreateMainFormControls(this);
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
    const int64_t frequency = Services_.Counter.Frequency();
    TickPeriod = static_cast<float>(1.0 / static_cast<double>(frequency));
    HalfSecondTicks = frequency / 2;

    Settings = TTestPlan{};

    winId();  // realise the window so the client size below is its own
    resize(kClientWidth, kClientHeight);
    setMinimumWidth(width());
    LayOutMainFormControls(C, width(), height());

    Settings.ViewSpanSecs = Settings.TargetSpanSecs();
    C.ViewTrack->setValue(Settings.ViewCycles);

    Bench.RelayGoal = kAllRelaysOpen;
    Bench.RelayOut = kAllRelaysOpen;

    FillFields();

    CorrectDragTime.SetEnabled(true);
}

void TMainForm::FillFields() {
    C.RepeatEdit->setText(QString::fromStdString(SecsToStr(Settings.RepeatCycleSecs, 2)));
    C.TotalTimeEdit->setText(QString::fromStdString(SecsToStr(Settings.CountdownTotalSecs, 2)));
    C.LogTimeEdit->setText(QString::number(Settings.LogDivisor));
    C.CustomerEdit->setText(QString::fromStdString(Settings.CustomerStr));
    C.RefNumEdit->setText(QString::fromStdString(Settings.RefNumStr));
    C.RelaysEdit->setText(QString::number(Settings.PSCount));
    for (int32_t i = 0; i < Settings.PSMAX; ++i) {
        const bool inUse = i < Settings.PSCount;
        C.VTarEdits[i]->setText(QString::fromStdString(FloatToDecStr(2, Settings.Plan[i].TarV)));
        C.VTarEdits[i]->setVisible(inUse);
        C.VTolEdits[i]->setText(QString::fromStdString(FloatToDecStr(2, Settings.Plan[i].TolV)));
        C.VTolEdits[i]->setVisible(inUse);
    }
}

void TMainForm::CheckPlan() {
    const bool valid = Settings.PlanState() == 0;
    CorrectDragTime.SetEnabled(!valid);
    const bool runnable = valid && Bench.RelayDevice != kNoDevice && Bench.ADDevice != kNoDevice;
    C.GoButton->setEnabled(runnable);
    C.StopButton->setEnabled(runnable);
}

void TMainForm::CorrectDragTimeTimer() {
    if (!CorrectDragTime.Enabled() || TestTime.Enabled()) {
        return;
    }
    Settings.CorrectionStep();
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::RequestDiagramRepaint() {
    DiagramDirty = true;
    update();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    LayOutMainFormControls(C, event->size().width(), event->size().height());
}

}  // namespace quillon
