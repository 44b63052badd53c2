/*
 * Builds a tool window around one trend picture, which draws either the live run or a log held by
 * the window. Both sources pass through ShowData, which points the picture at the data and then
 * rebuilds the legend, and a mode is set afterwards. The picture holds the mode, the view and the
 * mask of shown lanes; buttons, legend and exports read them from there instead of keeping copies.
 * Refresh brings legend and drawing up to date after the data has changed in place. Chosen files
 * go out through a callback, and a log comes back through ShowLog.
 */
#include "ui/TrendWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "support/QtColors.h"
#include "ui/TrendExport.h"
#include "ui/TrendExportPicture.h"

namespace quillon {

namespace {

constexpr int kLegendSwatch = 12;

// Decodes both texts as UTF-8 because some captions contain an ellipsis. The parent owns the
// button.
QPushButton* Button(QWidget* parent, const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Creates every control before the closing ShowRun, which already uses the picture, the source
// label, the buttons and the legend boxes.
TTrendWindow::TTrendWindow(QWidget* parent, const TTrendData& Run,
                           std::function<void(const QString& Path)> LogChosen)
    : QWidget(parent, Qt::Tool), Run_(Run), LogChosen_(std::move(LogChosen)) {
    setWindowTitle(QStringLiteral("Voltage trend"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    C_.WholeRunButton = Button(this, "Whole run", "Show the run from its start to now.");
    C_.FollowButton = Button(this, "Follow", "Show the latest five minutes as they come.");
    C_.WholeRunButton->setCheckable(true);
    C_.FollowButton->setCheckable(true);
    C_.SourceLabel = new QLabel(this);
    C_.RunButton = Button(this, "Back to the run", "Show the run again in place of the log.");
    C_.OpenLogButton =
        Button(this, "Open log\u2026", "Show a log file's rows: each relay's Set and Read.");
    C_.OpenRunButton = Button(this, "Open run\u2026",
                              "Show a past run from its store: every second of its readings, "
                              "with its halts, pauses and interruptions.");
    C_.ExportPngButton = Button(this, "Export PNG\u2026", "Save what is shown as a picture.");
    C_.ExportCsvButton = Button(
        this, "Export CSV\u2026",
        "Save what is shown as CSV: per pixel column its time and each relay's min, max, mean.");
    for (QWidget* w : std::initializer_list<QWidget*>{C_.WholeRunButton, C_.FollowButton}) {
        tools->addWidget(w);
    }
    tools->addStretch();
    // The element type is spelled out because a label and buttons share the list, so it could not
    // be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{C_.SourceLabel, C_.RunButton,
                                                      C_.OpenLogButton, C_.OpenRunButton,
                                                      C_.ExportPngButton, C_.ExportCsvButton}) {
        tools->addWidget(w);
    }
    layout->addLayout(tools);

    auto* legend = new QHBoxLayout;
    for (int32_t i = 0; i < kRelayCount; ++i) {
        C_.LaneChecks[i] = new QCheckBox(this);
        // Checked before the connection below is made: the toggled handler uses C_.Picture, which
        // is still null here.
        C_.LaneChecks[i]->setChecked(true);
        legend->addWidget(C_.LaneChecks[i]);
        connect(C_.LaneChecks[i], &QCheckBox::toggled, this, [this, i](bool shown) {
            // Lane i owns bit i of the mask. Hiding lane 2 of mask 7 clears bit 4 and leaves 3;
            // showing it again gives 7.
            const uint32_t bit = 1u << i;
            C_.Picture->SetShown(shown ? C_.Picture->Shown() | bit : C_.Picture->Shown() & ~bit);
        });
    }
    legend->addStretch();
    auto* hint = new QLabel(
        QStringLiteral("The wheel zooms, dragging pans; rest on a mark to read it."), this);
    hint->setEnabled(false);
    legend->addWidget(hint);
    layout->addLayout(legend);

    C_.Picture = new TTrendWidget(this);
    layout->addWidget(C_.Picture, 1);
    // Keeps the two mode buttons right when the mode changes without going through SetMode.
    C_.Picture->ModeChanged = [this] { ShowMode(); };

    // Uses clicked, not toggled, so that setChecked in ShowMode does not call SetMode again.
    connect(C_.WholeRunButton, &QPushButton::clicked, this, [this] { SetMode(tvWholeRun); });
    connect(C_.FollowButton, &QPushButton::clicked, this, [this] { SetMode(tvFollow); });
    connect(C_.RunButton, &QPushButton::clicked, this, [this] { ShowRun(); });
    connect(C_.OpenLogButton, &QPushButton::clicked, this, [this] { ChooseFile(false); });
    connect(C_.OpenRunButton, &QPushButton::clicked, this, [this] { ChooseFile(true); });
    connect(C_.ExportPngButton, &QPushButton::clicked, this, [this] { ChooseExport(true); });
    connect(C_.ExportCsvButton, &QPushButton::clicked, this, [this] { ChooseExport(false); });
    resize(960, 560);
    ShowRun();
}

void TTrendWindow::Refresh() {
    ShowLanes();
    C_.Picture->Refresh();
}

// Frees the log while the picture may still point to it, so ShowData must follow before anything
// reads or draws the picture's data.
void TTrendWindow::ShowRun() {
    Log_.reset();
    C_.SourceLabel->setText(QStringLiteral("This run"));
    C_.RunButton->hide();
    ShowData(Run_);
    SetMode(tvFollow);
}

void TTrendWindow::ShowLog(const QString& Name, TTrendData Log) {
    C_.SourceLabel->setText(Name);
    C_.RunButton->show();
    // The run's data goes on without the picture until the operator comes back to it.
    Log_ = std::make_unique<TTrendData>(std::move(Log));
    // Replacing Log_ has freed any earlier log, so the picture needs the new address at once.
    ShowData(*Log_);
    SetMode(tvWholeRun);
}

// Data is kept by address and must live as long as it is shown. The run is also recognized by
// address, so a copy of it would count as a log.
void TTrendWindow::ShowData(const TTrendData& Data) {
    C_.Picture->SetData(&Data);
    // A log has no latest minutes to follow.
    C_.FollowButton->setEnabled(&Data == &Run_);
    ShowLanes();
}

void TTrendWindow::SetMode(TTrendMode Mode) {
    C_.Picture->SetMode(Mode);
    ShowMode();
}

// Clicking a checkable button flips it even if its mode is already on; setting both from the
// picture's mode undoes that.
void TTrendWindow::ShowMode() {
    C_.WholeRunButton->setChecked(C_.Picture->Mode() == tvWholeRun);
    C_.FollowButton->setChecked(C_.Picture->Mode() == tvFollow);
}

// Needs SetData to have run, since it reads the lanes through the picture. With 3 lanes, boxes 0
// to 2 are visible and the rest hidden; check marks are left alone, so they carry over between run
// and log.
void TTrendWindow::ShowLanes() {
    const TTrendData& Data = *C_.Picture->Data();
    for (int32_t i = 0; i < kRelayCount; ++i) {
        QCheckBox* check = C_.LaneChecks[i];
        const bool inUse = i < Data.LaneCount();
        check->setVisible(inUse);
        if (!inUse) {
            continue;
        }
        const TLegendEntry entry{Data.Lane(i).Name, Data.Lane(i).Color};
        // Skips making a new swatch on each Refresh. Entries of hidden boxes stay valid too,
        // because those boxes keep their icon and text.
        if (Legend_[i] == entry) {
            continue;
        }
        Legend_[i] = entry;
        QPixmap swatch(kLegendSwatch, kLegendSwatch);
        swatch.fill(ToQColor(entry.Color));
        check->setIcon(swatch);
        check->setText(QString::fromStdString(entry.Name));
    }
}

// Run changes only the title and which filters come first. A cancelled dialog gives an empty path
// and the callback is not called.
void TTrendWindow::ChooseFile(bool Run) {
    // Either dialog takes either kind: the file decides how it is read.
    const QString logs = QStringLiteral("Logs (Log *.csv);;CSV files (*.csv)");
    const QString runs = QStringLiteral("Runs (Run *.sqlite)");
    const QString path = QFileDialog::getOpenFileName(
        this, Run ? QStringLiteral("Open a run") : QStringLiteral("Open a log"), QString(),
        (Run ? runs + ";;" + logs : logs + ";;" + runs) + QStringLiteral(";;All files (*)"));
    if (!path.isEmpty()) {
        LogChosen_(path);
    }
}

void TTrendWindow::ChooseExport(bool Png) {
    const QString path =
        Png ? QFileDialog::getSaveFileName(this, QStringLiteral("Export the trend as a picture"),
                                           QStringLiteral("Voltage trend.png"),
                                           QStringLiteral("PNG pictures (*.png)"))
            : QFileDialog::getSaveFileName(this, QStringLiteral("Export the trend as CSV"),
                                           QStringLiteral("Voltage trend.csv"),
                                           QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    const QString error = Png ? ExportPng(path) : ExportCsv(path);
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Voltage trend"), error);
    }
}

QString TTrendWindow::ExportPng(const QString& Path) {
    // The source label doubles as the store of the log's name; for the run its text is not passed
    // to the title.
    const std::string logName = ShowsLog() ? C_.SourceLabel->text().toStdString() : "";
    const QImage picture = TrendExportPicture(
        C_.Picture->Picture(), QString::fromStdString(TrendTitle(C_.Picture->Data()->Facts(),
                                                                 logName, C_.Picture->View())));
    QSaveFile file(Path);
    // QSaveFile replaces the target only on commit, so a failure in any of these steps leaves an
    // existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        return QStringLiteral("Could not save %1: %2").arg(Path, file.errorString());
    }
    return {};
}

QString TTrendWindow::ExportCsv(const QString& Path) {
    // The widget's current width goes into the export along with the view and lane mask, so
    // resizing the window can change the text.
    const std::string text =
        TrendCsv(*C_.Picture->Data(), C_.Picture->View(), C_.Picture->width(), C_.Picture->Shown());
    QSaveFile file(Path);
    // write returns the bytes taken, or -1 on error; comparing with the full size as a signed
    // number catches both a short write and an error before commit.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return QStringLiteral("Could not save %1: %2").arg(Path, file.errorString());
    }
    return {};
}

}  // namespace quillon
