#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "model/TrendData.h"
#include "support/BenchWiring.h"
#include "ui/TrendWidget.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillon {

// The window's controls; the window owns them through Qt's parent links.
struct TTrendWindowControls {
    QPushButton* WholeRunButton = nullptr;
    QPushButton* FollowButton = nullptr;
    QLabel* SourceLabel = nullptr;
    QPushButton* RunButton = nullptr;  // back to the run from a log
    QPushButton* OpenLogButton = nullptr;
    QPushButton* OpenRunButton = nullptr;  // a past run's store
    QPushButton* ExportPngButton = nullptr;
    QPushButton* ExportCsvButton = nullptr;
    std::array<QCheckBox*, kRelayCount> LaneChecks{};  // the legend: a lane shown or hidden
    TTrendWidget* Picture = nullptr;
};

// "Voltage trend": a tool window with the session's run as it goes, or a log file opened.
class TTrendWindow : public QWidget {
  public:
    // A tool window of parent's showing Run, which must outlive it. LogChosen runs with the
    // path of a file the operator chose to open: a log, or a run's store.
    TTrendWindow(QWidget* parent, const TTrendData& Run,
                 std::function<void(const QString& Path)> LogChosen);

    const TTrendWindowControls& Controls() const { return C_; }

    // Draws again what changed: the run's new readings, its lanes at a new start.
    void Refresh();
    // Shows a log's trend, named Name, in place of the run's.
    void ShowLog(const QString& Name, TTrendData Log);
    // Back to the run.
    void ShowRun();
    bool ShowsLog() const { return Log_ != nullptr; }

    // What is shown, as a picture with its title and axes or as CSV text, to Path; the error's
    // text when it could not be written, empty when it was.
    QString ExportPng(const QString& Path);
    QString ExportCsv(const QString& Path);

  private:
    void ShowData(const TTrendData& Data);
    void SetMode(TTrendMode Mode);
    void ShowMode();
    void ShowLanes();
    // The file dialog for a log, or for a run's store.
    void ChooseFile(bool Run);
    void ChooseExport(bool Png);

    const TTrendData& Run_;
    std::unique_ptr<TTrendData> Log_;
    std::function<void(const QString&)> LogChosen_;
    TTrendWindowControls C_;
    struct TLegendEntry {
        std::string Name;
        TColor Color = 0;
        bool operator==(const TLegendEntry&) const = default;
    };
    // What the legend shows of each lane.
    std::array<TLegendEntry, kRelayCount> Legend_;
};

}  // namespace quillon
