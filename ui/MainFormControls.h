#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "ui/ElidedLabel.h"
#include "ui/FittingLabel.h"
#include "ui/Label.h"
#include "ui/TimingTable.h"
#include "ui/TrackBar.h"

namespace quillon {

// The controls of the main window, each at its designed place. The window owns them
// through Qt's parent links; these are plain references.
struct TMainFormControls {
    QWidget* ControlPanel = nullptr;
    TLabel* Label1 = nullptr;
    QLineEdit* RepeatEdit = nullptr;
    TLabel* Label6 = nullptr;
    QLineEdit* TotalTimeEdit = nullptr;
    TLabel* Label7 = nullptr;
    QLineEdit* LogTimeEdit = nullptr;
    TLabel* LogCycleLabel = nullptr;
    TLabel* Label8 = nullptr;
    QLineEdit* CustomerEdit = nullptr;
    TLabel* Label9 = nullptr;
    QLineEdit* RefNumEdit = nullptr;
    QPushButton* RedetectButton = nullptr;
    TLabel* DetectLabel = nullptr;
    QPushButton* TareButton = nullptr;
    TLabel* Label2 = nullptr;
    QLineEdit* RelaysEdit = nullptr;
    QPushButton* RelaysUpButton = nullptr;
    QPushButton* RelaysDnButton = nullptr;
    TTimingTable* TimePaint = nullptr;
    TLabel* ViewLabel = nullptr;
    TTrackBar* ViewTrack = nullptr;
    QWidget* DonePanel = nullptr;
    TLabel* CountdownLabel = nullptr;
    TFittingLabel* DoneCycleLabel = nullptr;
    TFittingLabel* DoneAllLabel = nullptr;
    TLabel* CompletedLabel = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    std::array<QLineEdit*, 8> VTarEdits{};
    std::array<QLineEdit*, 8> VTolEdits{};
    QPushButton* GoButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* ResetButton = nullptr;
    QPushButton* ResumeButton = nullptr;
    TLabel* ProcessReportLabel = nullptr;
    TElidedLabel* USBReportLabel = nullptr;
};

constexpr int kClientWidth = 785;
constexpr int kClientHeight = 513;
constexpr int kControlPanelHeight = 289;
constexpr int kProgressBarHeight = 24;
constexpr int kProcessReportHeight = 40;
constexpr int kUSBReportHeight = 24;

// Creates every control on form's control panel with its caption, hint, enabled and
// visible state, and the keyboard order.
TMainFormControls CreateMainFormControls(QWidget* form);

// Places the controls that follow the window's size: the panel along the bottom and the
// two report labels along the panel's bottom.
void LayOutMainFormControls(const TMainFormControls& controls, int clientWidth, int clientHeight);

}  // namespace quillon
