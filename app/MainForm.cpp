#include "app/MainForm.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>

#include "app/AboutBox.h"
#include "platform/Exceptions.h"
#include "support/TheseUtils.h"
#include "ui/RunStatus.h"

namespace quillon {

namespace {

constexpr int kCorrectDragTimeMs = 1;
constexpr int kTestTimeMs = 15;
constexpr int kRecoverTimeMs = 1000;

// How often a run's readings reach the table: as often as a meter's display changes, about as
// fast as anyone reads a changing digit.
constexpr int64_t kTableRefreshesPerSec = 5;

}  // namespace

TMainForm::TMainForm(TMainFormServices services)
    : Services_(std::move(services)),
      CorrectDragTime(Services_.MakeTimer(kCorrectDragTimeMs, [this] { CorrectDragTimeTimer(); })),
      TestTime(Services_.MakeTimer(kTestTimeMs, [this] { RunControl.TestTimeTimer(); })),
      RecoverTime(Services_.MakeTimer(kRecoverTimeMs, [this] { RunControl.RecoverTimeTimer(); })),
      Recorder(TRunRecorderContext{Services_.Clock, Services_.Counter, Run,
                                   [this] { return TestTime->Enabled(); }, *this}),
      RunControl(TRunContext{Settings, Bench, Run, Services_.Devices, Services_.Counter,
                             Services_.Feedback, *this, Recorder, TickPeriod, HalfSecondTicks}) {
    setWindowTitle(QStringLiteral("Vandrel Quillon 6"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The controls are laid out in pixels: a narrow pixel-sized font keeps every caption,
    // the finish estimates included, inside them.
    QFont small = font();
    small.setFamilies({QStringLiteral("DejaVu Sans Condensed"), small.family()});
    small.setPixelSize(11);
    setFont(small);
    Diagram = new TDiagramWidget(this, *this, *this, [this] { RequestTableRepaint(); });
    C = CreateMainFormControls(this);
    ConnectHandlers();
    FormCreate();
    AddAboutKey(*this);
}

TMainForm::~TMainForm() {
    // A report of unwritten rows may run a message box's loop: no tick may run under it.
    CorrectDragTime->SetEnabled(false);
    TestTime->SetEnabled(false);
    RecoverTime->SetEnabled(false);
    Recorder.Flush();
    CloseLog();
}

void TMainForm::ConnectHandlers() {
    connect(C.RedetectButton, &QPushButton::clicked, this, [this] { RedetectButtonClick(); });
    connect(C.TareButton, &QPushButton::clicked, this, [this] { TareButtonClick(); });
    connect(C.ViewTrack, &QSlider::valueChanged, this, [this] { ViewTrackChange(); });
    connect(C.GoButton, &QPushButton::clicked, this, [this] {
        if (GoButtonPauses_) {
            RunControl.PauseButtonClick();
        } else {
            RunControl.GoButtonClick();
        }
    });
    connect(C.StopButton, &QPushButton::clicked, this, [this] { RunControl.StopButtonClick(); });
    connect(C.ResetButton, &QPushButton::clicked, this, [this] { RunControl.ResetButtonClick(); });
    connect(C.ResumeButton, &QPushButton::clicked, this,
            [this] { RunControl.ResumeButtonClick(); });
    ConnectFields();
}

void TMainForm::FormCreate() {
    // The diagram's bitmap is made by its widget; the progress bar sits above the panel.
    ProgressBar = new TTintProgress(this);
    ProgressBar->SetColor(clBlack);

    const int64_t frequency = Services_.Counter.Frequency();
    TickPeriod = static_cast<float>(1.0 / static_cast<double>(frequency));
    HalfSecondTicks = frequency / 2;
    TableFeed = TTableFeed(frequency / kTableRefreshesPerSec);
    DateTimeFormat = MakeDateTimeFormat(Services_.Locale);

    Settings = TTestPlan{};

    winId();  // realise the window so the client size below is its own
    resize(kClientWidth, kClientHeight);
    setMinimumWidth(width());
    LayOut(width(), height());

    ApplyIniSettings(Services_.IniEntries, Settings);
    LoadRegistrySettings(Services_.Registry, Settings, *this);
    PlaceOnScreen();

    UpdateViewTrackMax();
    C.ViewTrack->setValue(Settings.ViewCycles);
    Settings.ViewSpanSecs = Settings.TargetSpanSecs();
    UpdateViewLabel();

    Bench.RelayGoal = kAllRelaysOpen;
    Bench.RelayOut = kAllRelaysOpen;

    FillFields();

    if (!Services_.DevicesMessage.empty()) {
        SetUSBReport(Services_.DevicesMessage);
        Recorder.Record(reDeviceError, Services_.DevicesMessage);
    }
    C.RedetectButton->click();

    CorrectDragTime->SetEnabled(true);
}

void TMainForm::FillFields() {
    C.RepeatEdit->setText(QString::fromStdString(SecsToStr(Settings.RepeatCycleSecs, sfFull)));
    C.TotalTimeEdit->setText(
        QString::fromStdString(SecsToStr(Settings.CountdownTotalSecs, sfFull)));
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
    const bool valid = Settings.PlanState() == psValid;
    CorrectDragTime->SetEnabled(!valid);
    if (valid && Settings.SettingsDirty) {
        const bool saved = SaveAllSettings(Services_.Registry, Settings,
                                           PlaceToSave(StoredPlace_, Placed_, size(), pos()));
        if (saved && TestTime->Enabled()) {
            Recorder.SettingsSaved(Settings);
        }
    }
    const bool runnable = valid && Bench.RelayDevice != kNoDevice && Bench.ADDevice != kNoDevice;
    C.GoButton->setEnabled(runnable);
    C.StopButton->setEnabled(runnable);
}

void TMainForm::CorrectDragTimeTimer() {
    if (!CorrectDragTime->Enabled() || TestTime->Enabled()) {
        return;
    }
    const bool changed = Settings.CorrectionStep();
    RequestDiagramRepaint();
    CheckPlan();
    if (!changed) {
        // What is still wrong waits for the operator; the next CheckPlan starts the timer again.
        CorrectDragTime->SetEnabled(false);
    }
}

void TMainForm::ViewTrackChange() {
    Settings.ViewCycles = std::max(C.ViewTrack->value(), 1);
    Settings.ViewSpanSecs = Settings.TargetSpanSecs();
    RequestDiagramRepaint();
    UpdateViewLabel();
    WriteSingleSetting([this] { WriteViewCycles(Services_.Registry, Settings.ViewCycles); });
}

void TMainForm::UpdateViewTrackMax() {
    C.ViewTrack->SetMax(ViewTrackMax(Settings.CountdownTotalSecs, Settings.RepeatCycleSecs));
}

void TMainForm::UpdateViewLabel() {
    C.ViewLabel->setText(ViewLabelText(Settings.ViewCycles));
}

void TMainForm::DragBegan() {
    C.GoButton->setEnabled(false);
    C.StopButton->setEnabled(false);
}

void TMainForm::RequestDiagramRepaint() {
    Diagram->RequestRepaint();
    // Also when the diagram's picture stands still: the readings in the table move every tick.
    RequestTableRepaint();
}

void TMainForm::RequestTableRepaint() {
    const bool running = TestTime->Enabled();
    const TMeasuredVolts readings =
        Run.ReadingsMeasured ? TMeasuredVolts(Run.Readings) : std::nullopt;
    std::optional<TTableTexts> texts =
        TableFeed.Request(Settings, running, Run.Halted, readings,
                          running ? Services_.Counter.Count() : 0, Services_.Locale);
    if (texts) {
        C.TimePaint->RequestRepaint(std::move(*texts));
    }
}

void TMainForm::WriteSingleSetting(const std::function<void()>& write) {
    // The value in memory stays changed; the operator sees the box, as for any failed write.
    try {
        write();
    } catch (const ERegistryException& error) {
        ReportLater(error.what());
    }
}

void TMainForm::ReportLater(const std::string& message) {
    // Not from inside the handler: a modal box would run the event loop under it.
    QMetaObject::invokeMethod(
        this, [this, message] { Services_.Feedback.ShowError(message); }, Qt::QueuedConnection);
}

void TMainForm::LayOut(int clientWidth, int clientHeight) {
    LayOutMainFormControls(C, clientWidth, clientHeight);
    const int progressBarTop = clientHeight - kControlPanelHeight - kProgressBarHeight;
    ProgressBar->setGeometry(0, progressBarTop, clientWidth, kProgressBarHeight);
    Diagram->setGeometry(0, 0, clientWidth, std::max(progressBarTop, 0));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    LayOut(event->size().width(), event->size().height());
}

void TMainForm::SetRelaysText(const std::string& text) {
    C.RelaysEdit->setText(QString::fromStdString(text));
}

// Stored sizes and places come from a file the operator may have edited, and the screens may
// have changed since: they are only gathered here, and PlaceOnScreen decides.
void TMainForm::SetClientWidth(int32_t width) {
    StoredPlace_.ClientWidth = width;
}

void TMainForm::SetClientHeight(int32_t height) {
    StoredPlace_.ClientHeight = height;
}

void TMainForm::SetLeft(int32_t left) {
    StoredPlace_.Left = left;
}

void TMainForm::SetTop(int32_t top) {
    StoredPlace_.Top = top;
}

void TMainForm::PlaceOnScreen() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(screen->availableGeometry());
    }
    Placed_ = PlaceWindow(StoredPlace_, areas);
    resize(Placed_.ClientSize);
    LayOut(width(), height());
    move(Placed_.Position);
}

}  // namespace quillon
