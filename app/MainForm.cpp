#include "app/MainForm.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <iostream>
#include <utility>

#include "app/AboutBox.h"
#include "app/ProgramVersion.h"
#include "app/ReportPdf.h"
#include "platform/Exceptions.h"
#include "support/TheseUtils.h"
#include "ui/RunStatus.h"

namespace quillon {

namespace {

constexpr int kCorrectDragTimeMs = 1;

// How often a run's readings reach the table: as often as a meter's display changes, about as
// fast as anyone reads a changing digit.
constexpr int64_t kTableRefreshesPerSec = 5;

}  // namespace

TMainForm::TMainForm(TMainFormServices services)
    : Services_(std::move(services)),
      Session_(TBenchSessionServices{
                   Services_.Devices, Services_.Counter, Services_.Clock, Services_.Registry,
                   Services_.MakeTimer, Services_.WorkingFolder, Services_.JournalPath,
                   [locale = Services_.Locale](const TLocalTime& time) {
                       return LogDateText(locale, time.Year, time.Month, time.Day);
                   },
                   // From the writer's thread: the call runs on the window's own.
                   [this](std::function<void()> call) {
                       QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
                   },
                   Services_.OpenCsvFile, Services_.Watches,
                   std::string("Vandrel Quillon 6 ") + kProgramVersion, WriteReportPdf,
                   Services_.ReportHeading},
               *this),
      CorrectDragTime_(
          Services_.MakeTimer(kCorrectDragTimeMs, [this] { CorrectDragTimeTimer(); })) {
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
    Diagram_ = new TDiagramWidget(this, *this, *this, [this] { RequestTableRepaint(); });
    TrendTool_ = std::make_unique<TTrendTool>(*this, Session_.Trend().Data(), Services_.Registry,
                                              Services_.Feedback, Services_.MakeTimer);
    C_ = CreateMainFormControls(this);
    ConnectHandlers();
    FormCreate();
    AddAboutKey(*this);
}

TMainForm::~TMainForm() {
    // A report of unwritten rows may run a message box's loop: no timer may fire under it.
    CorrectDragTime_->SetEnabled(false);
    // The status line goes with the window; the error box is the one place left where the
    // operator still learns that rows are missing from the log.
    if (const std::optional<std::string> unwritten = Session_.Close("The window was closed")) {
        Services_.Feedback.ShowError(*unwritten);
    }
}

void TMainForm::ConnectHandlers() {
    connect(C_.RedetectButton, &QPushButton::clicked, this, [this] { RedetectButtonClick(); });
    connect(C_.TareButton, &QPushButton::clicked, this, [this] { TareButtonClick(); });
    connect(C_.ViewTrack, &QSlider::valueChanged, this, [this] { ViewTrackChange(); });
    connect(C_.GoButton, &QPushButton::clicked, this, [this] {
        if (GoButtonPauses_) {
            Session_.Pause();
        } else {
            GoButtonClick();
        }
    });
    connect(C_.StopButton, &QPushButton::clicked, this, [this] { Session_.End(); });
    connect(C_.ResetButton, &QPushButton::clicked, this, [this] { Session_.Reset(); });
    connect(C_.ResumeButton, &QPushButton::clicked, this, [this] { Session_.Resume(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, [this] { SavePlanFile(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { OpenPlanFile(); });
    ConnectFields();
}

void TMainForm::FormCreate() {
    // The diagram's bitmap is made by its widget; the progress bar sits above the panel.
    ProgressBar_ = new TTintProgress(this);
    ProgressBar_->SetColor(clBlack);

    TableFeed_ = TTableFeed(Services_.Counter.Frequency() / kTableRefreshesPerSec);
    DateTimeFormat_ = MakeDateTimeFormat(Services_.Locale);

    SavesHeld_ = true;
    winId();  // realise the window so the client size below is its own
    resize(kClientWidth, kClientHeight);
    setMinimumWidth(width());
    LayOut(width(), height());

    ApplyIniSettings(Services_.IniEntries, Plan());
    LoadRegistrySettings(Services_.Registry, Plan(), *this);
    PlaceOnScreen();

    UpdateViewTrackMax();
    C_.ViewTrack->setValue(Plan().ViewCycles);
    Plan().ViewSpanSecs = Plan().TargetSpanSecs();
    UpdateViewLabel();

    FillFields();

    if (!Services_.DevicesMessage.empty()) {
        Session_.ReportDeviceError(Services_.DevicesMessage);
    }
    C_.RedetectButton->click();
    SavesHeld_ = false;
    SaveHeldSettings();

    CorrectDragTime_->SetEnabled(true);
    // Asked once the window shows, over it.
    QMetaObject::invokeMethod(
        this, [this] { OfferInterruptedRun(); }, Qt::QueuedConnection);
}

void TMainForm::EndProgram(const std::string& reason) {
    // A question still open (the interrupted run's) goes unanswered: the program ends.
    Services_.Feedback.WithdrawQuestion();
    CorrectDragTime_->SetEnabled(false);
    if (const std::optional<std::string> unwritten = Session_.Close(reason)) {
        std::cerr << *unwritten << '\n';
    }
    close();
}

void TMainForm::OfferInterruptedRun() {
    const std::optional<TJournalRead> read = ReadJournalFile(Services_.JournalPath, Plan().PSMAX);
    if (!read) {
        return;
    }
    if (!read->Journal) {
        Session_.ReportFileFault(SetJournalAside(Services_.JournalPath, read->Fault));
        return;
    }
    const TRunJournal& journal = *read->Journal;
    bool goneOn = false;
    if (journal.State == jsEnding || journal.State == jsEnded) {
        // That run was ended: its end is finished, nothing is asked.
        goneOn = Session_.ResumeEnding(journal);
    } else {
        if (Services_.InterruptedRunFound) {
            Services_.InterruptedRunFound(journal);
        }
        std::string question = InterruptedRunText(journal);
        if (!SamePlan(journal.Plan, Plan())) {
            question += "\n\nIts plan differs from the stored plan; Resume brings it back.";
        }
        const TChoice choice = Services_.Feedback.Choose(question, "Resume", "Discard");
        // The program ended while it asked: the journal stays for the next start.
        if (choice == chWithdrawn) {
            return;
        }
        if (choice == chSecond) {
            Session_.DiscardInterrupted(journal);
            return;
        }
        goneOn = Session_.ResumeInterrupted(journal);
    }
    // Refused as Start would be; the journal stays, and the run is offered again next time.
    if (!goneOn) {
        Services_.Feedback.Beep();
        return;
    }
    FillFields();
    UpdateViewTrackMax();
    RequestDiagramRepaint();
    CheckPlan();
}

void TMainForm::FillFields() {
    const TTestPlan& plan = Plan();
    C_.RepeatEdit->setText(QString::fromStdString(SecsToStr(plan.RepeatCycleSecs, sfFull)));
    C_.TotalTimeEdit->setText(QString::fromStdString(SecsToStr(plan.CountdownTotalSecs, sfFull)));
    C_.LogTimeEdit->setText(QString::number(plan.LogDivisor));
    C_.CustomerEdit->setText(QString::fromStdString(plan.CustomerStr));
    C_.RefNumEdit->setText(QString::fromStdString(plan.RefNumStr));
    C_.RelaysEdit->setText(QString::number(plan.PSCount));
    for (int32_t i = 0; i < plan.PSMAX; ++i) {
        const bool inUse = i < plan.PSCount;
        C_.VTarEdits[i]->setText(QString::fromStdString(FloatToDecStr(2, plan.Plan[i].TarV)));
        C_.VTarEdits[i]->setVisible(inUse);
        C_.VTolEdits[i]->setText(QString::fromStdString(FloatToDecStr(2, plan.Plan[i].TolV)));
        C_.VTolEdits[i]->setVisible(inUse);
    }
}

void TMainForm::CheckPlan() {
    const bool valid = Plan().PlanState() == psValid;
    CorrectDragTime_->SetEnabled(!valid);
    if (valid && Plan().SettingsDirty && !SavesHeld_ &&
        SaveAllSettings(Services_.Registry, Plan(),
                        PlaceToSave(StoredPlace_, Placed_, size(), pos()))) {
        Session_.SettingsSaved();
    }
    const bool runnable = Session_.CanStart();
    C_.GoButton->setEnabled(runnable);
    C_.StopButton->setEnabled(runnable);
}

void TMainForm::SaveHeldSettings() {
    const bool viewCyclesDue = std::exchange(ViewCyclesDue_, false);
    if (Plan().PlanState() == psValid && Plan().SettingsDirty) {
        const TWindowPlace place = PlaceToSave(StoredPlace_, Placed_, size(), pos());
        if (AllSettingsStored(Services_.Registry, Plan(), place)) {
            Plan().SettingsDirty = false;
            return;
        }
        if (SaveAllSettings(Services_.Registry, Plan(), place)) {
            return;
        }
    }
    // A failed full save is silent; the view's own write, held back, tells its failure.
    if (viewCyclesDue && !ViewCyclesStored(Services_.Registry, Plan().ViewCycles)) {
        WriteSingleSetting([this] { WriteViewCycles(Services_.Registry, Plan().ViewCycles); });
    }
}

void TMainForm::CorrectDragTimeTimer() {
    if (!CorrectDragTime_->Enabled() || Session_.Running()) {
        return;
    }
    const bool changed = Plan().CorrectionStep();
    RequestDiagramRepaint();
    CheckPlan();
    if (!changed) {
        // What is still wrong waits for the operator; the next CheckPlan starts the timer again.
        CorrectDragTime_->SetEnabled(false);
    }
}

void TMainForm::GoButtonClick() {
    if (Session_.Running()) {
        return;
    }
    if (Diagram_->Dragging() || !Session_.Start()) {
        Services_.Feedback.Beep();
    }
}

void TMainForm::RedetectButtonClick() {
    if (Session_.Running()) {
        return;
    }
    Session_.Redetect();
    CheckPlan();
}

void TMainForm::TareButtonClick() {
    WriteSingleSetting([this] { Session_.Tare(); });
}

void TMainForm::ViewTrackChange() {
    Plan().ViewCycles = std::max(C_.ViewTrack->value(), 1);
    Plan().ViewSpanSecs = Plan().TargetSpanSecs();
    RequestDiagramRepaint();
    UpdateViewLabel();
    if (SavesHeld_) {
        ViewCyclesDue_ = true;
    } else {
        WriteSingleSetting([this] { WriteViewCycles(Services_.Registry, Plan().ViewCycles); });
    }
}

void TMainForm::UpdateViewTrackMax() {
    C_.ViewTrack->SetMax(ViewTrackMax(Plan().CountdownTotalSecs, Plan().RepeatCycleSecs));
}

void TMainForm::UpdateViewLabel() {
    C_.ViewLabel->setText(ViewLabelText(Plan().ViewCycles));
}

void TMainForm::DragBegan() {
    C_.GoButton->setEnabled(false);
    C_.StopButton->setEnabled(false);
}

void TMainForm::RequestDiagramRepaint() {
    Diagram_->RequestRepaint();
    TrendTool_->RunChanged();
    // Also when the diagram's picture stands still: the readings in the table move every tick.
    RequestTableRepaint();
}

void TMainForm::RequestTableRepaint() {
    const bool running = Session_.Running();
    const TRunState& run = Session_.Run();
    const TMeasuredVolts readings =
        run.ReadingsMeasured ? TMeasuredVolts(run.Readings) : std::nullopt;
    std::optional<TTableTexts> texts =
        TableFeed_.Request(Session_.Plan(), running, run.Halted, readings,
                           running ? Services_.Counter.Count() : 0, Services_.Locale);
    if (texts) {
        C_.TimePaint->RequestRepaint(std::move(*texts));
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
    LayOutMainFormControls(C_, clientWidth, clientHeight);
    const int progressBarTop = clientHeight - kControlPanelHeight - kProgressBarHeight;
    ProgressBar_->setGeometry(0, progressBarTop, clientWidth, kProgressBarHeight);
    Diagram_->setGeometry(0, 0, clientWidth, std::max(progressBarTop, 0));
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    LayOut(event->size().width(), event->size().height());
}

void TMainForm::SetRelaysText(const std::string& text) {
    C_.RelaysEdit->setText(QString::fromStdString(text));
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
    resize(Placed_.ClientWidth, Placed_.ClientHeight);
    LayOut(width(), height());
    move(Placed_.Left, Placed_.Top);
}

}  // namespace quillon
