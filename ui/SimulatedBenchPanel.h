#pragma once

#include <QWidget>
#include <array>

#include "support/BenchWiring.h"
#include "ui/SimulatedBenchLink.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace quillon {

// The panel's controls; the panel owns them through Qt's parent links.
struct TSimulatedBenchPanelControls {
    std::array<QDoubleSpinBox*, kRelayCount> SupplyEdits{};  // PS1..PS8, volts
    std::array<QLabel*, kRelayCount> RelayLabels{};          // "closed" or "open"
    QDoubleSpinBox* NoiseEdit = nullptr;
    QDoubleSpinBox* OffsetEdit = nullptr;
    QCheckBox* RelayBoardCheck = nullptr;
    QCheckBox* ADBoardCheck = nullptr;
    QComboBox* FailCallBox = nullptr;
    QSpinBox* FailCountEdit = nullptr;
    QSpinBox* FailCodeEdit = nullptr;
    QPushButton* FailButton = nullptr;
    QPushButton* ClearFailButton = nullptr;
    QLabel* FailuresLabel = nullptr;
    QSpinBox* CallDelayEdit = nullptr;
};

// "Simulated bench": a tool window that sets the supplies, noise and input offset, unplugs and
// plugs the boards, makes device calls fail or slow, and shows each relay as the board holds
// it. A value typed applies on Enter or on leaving the field; arrows and the wheel apply each
// step. What the bench does by itself (relays switched, failures used up) shows at Refresh.
class TSimulatedBenchPanel : public QWidget {
  public:
    // A tool window of parent's, showing link's bench as it is now.
    TSimulatedBenchPanel(QWidget* parent, TSimulatedBenchLink& link);

    const TSimulatedBenchPanelControls& Controls() const { return C_; }

    // Shows the relays and the pending failures as the bench has them now.
    void Refresh();

  private:
    void FailNextCalls(uint32_t count);

    TSimulatedBenchLink& Link_;
    TSimulatedBenchPanelControls C_;
};

}  // namespace quillon
