/*
 * Puts a form over the bench behind TSimulatedBenchLink. The constructor reads each bench value
 * into its control first and connects the control afterwards, so building the panel writes nothing
 * back; from then on a changed control goes straight to the link through a lambda. Relay states
 * and pending failures flow the other way, from the link into labels, and only when Refresh runs.
 * No timer runs here: the constructor and the two failure buttons call Refresh, and showing what
 * the bench does in between is up to the panel's user.
 */
#include "ui/SimulatedBenchPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

constexpr double kLargestSupplyV = 1000;
constexpr double kLargestNoiseV = 10;
constexpr double kLargestOffsetV = 10;
constexpr int kLargestFailCount = 9999;
constexpr int kLargestCallDelayMs = 5000;
// ERROR_GEN_FAILURE: "a device attached to the system is not functioning". Not the code an
// unplugged board gives, so the two can be told apart on screen.
constexpr int kDefaultFailCode = 31;
// A closed relay stands out: its supply is on the A/D channel.
constexpr const char* kClosedStyle = "color: #0a7a0a; font-weight: bold";

// Makes a volts edit that already holds its value. Callers connect valueChanged after it returns,
// so a value cut to the range or rounded here changes what is shown and not the bench.
QDoubleSpinBox* VoltsEdit(QWidget* parent, double lowest, double highest, int decimals,
                          double value) {
    auto* edit = new QDoubleSpinBox(parent);
    // Range and decimals are set before the value, since setValue clamps and rounds to those in
    // force: under Qt's defaults of 99.99 at most and two decimals, 150 V would become 99.99 and
    // 0.0004 V would become 0.
    edit->setRange(lowest, highest);
    edit->setDecimals(decimals);
    // One step is one unit of the last decimal shown: 0.01 V for two decimals, 0.0001 V for four.
    edit->setSingleStep(std::pow(10.0, -decimals));
    edit->setSuffix(QStringLiteral(" V"));
    edit->setValue(value);
    // A value half typed is no value: "4" on the way to "4.5" would halt a run at 4 V.
    edit->setKeyboardTracking(false);
    return edit;
}

QString RelayStateText(bool closed) {
    return closed ? QStringLiteral("closed") : QStringLiteral("open");
}

// Gives one line per operation with failures left, in operation order. Two failures left with code
// 31 read "the next 2 calls fail with error 31" after the operation's name; a single one reads
// "the next call fails".
QString PendingFailuresText(const TSimulatedBenchLink& link) {
    QStringList lines;
    for (int32_t op = 0; op < link.OperationCount(); ++op) {
        const uint32_t left = link.FailuresLeft(op);
        if (left > 0) {
            const QString calls = left == 1 ? QStringLiteral("call fails")
                                            : QStringLiteral("%1 calls fail").arg(left);
            // The two-argument arg fills %1 and %2 in one pass; the code then goes to the lowest
            // marker left, %3.
            lines << QStringLiteral("%1: the next %2 with error %3")
                         .arg(QString::fromStdString(link.OperationName(op)), calls)
                         .arg(link.FailureCode(op));
        }
    }
    return lines.isEmpty() ? QStringLiteral("No call is set to fail.") : lines.join('\n');
}

}  // namespace

// The link is kept by reference, so it must outlive the panel: the lambdas below and Refresh go on
// using it.
TSimulatedBenchPanel::TSimulatedBenchPanel(QWidget* parent, TSimulatedBenchLink& link)
    : QWidget(parent, Qt::Tool), Link_(link) {
    setWindowTitle(QStringLiteral("Simulated bench"));
    // Supplies on the left, boards and calls on the right: low enough for a small screen.
    auto* layout = new QHBoxLayout(this);
    // Has no parent until addLayout hands it to the main layout at the end.
    auto* right = new QVBoxLayout;

    auto* supplies = new QGroupBox(QStringLiteral("Supplies"), this);
    auto* grid = new QGridLayout(supplies);
    grid->addWidget(new QLabel(QStringLiteral("Volts"), supplies), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Relay"), supplies), 0, 2);
    // Row 0 holds the headings, so relay i sits in row i + 1 and is named PS(i + 1): relay 0 is
    // PS1 in row 1.
    for (int32_t i = 0; i < kRelayCount; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("PS%1").arg(i + 1), supplies), i + 1, 0);
        C_.SupplyEdits[i] =
            VoltsEdit(supplies, -kLargestSupplyV, kLargestSupplyV, 2, Link_.SupplyV(i));
        grid->addWidget(C_.SupplyEdits[i], i + 1, 1);
        C_.RelayLabels[i] = new QLabel(supplies);
        grid->addWidget(C_.RelayLabels[i], i + 1, 2);
        // The index is captured by value, as the loop variable is gone by the time the signal
        // comes.
        connect(C_.SupplyEdits[i], &QDoubleSpinBox::valueChanged, this,
                [this, i](double volts) { Link_.SetSupplyV(i, volts); });
    }
    const int noiseRow = kRelayCount + 1;
    grid->addWidget(new QLabel(QStringLiteral("Noise, peak at the supply"), supplies), noiseRow, 0,
                    1, 2);
    C_.NoiseEdit = VoltsEdit(supplies, 0, kLargestNoiseV, 4, Link_.NoiseV());
    grid->addWidget(C_.NoiseEdit, noiseRow, 2);
    grid->addWidget(new QLabel(QStringLiteral("Input offset at the A/D"), supplies), noiseRow + 1,
                    0, 1, 2);
    C_.OffsetEdit = VoltsEdit(supplies, -kLargestOffsetV, kLargestOffsetV, 4, Link_.OffsetV());
    grid->addWidget(C_.OffsetEdit, noiseRow + 1, 2);
    connect(C_.NoiseEdit, &QDoubleSpinBox::valueChanged, this,
            [this](double volts) { Link_.SetNoiseV(volts); });
    connect(C_.OffsetEdit, &QDoubleSpinBox::valueChanged, this,
            [this](double volts) { Link_.SetOffsetV(volts); });
    layout->addWidget(supplies, 0, Qt::AlignTop);

    auto* boards = new QGroupBox(QStringLiteral("Boards"), this);
    auto* boardLayout = new QVBoxLayout(boards);
    C_.RelayBoardCheck = new QCheckBox(QStringLiteral("Relay board plugged in"), boards);
    C_.ADBoardCheck = new QCheckBox(QStringLiteral("A/D board plugged in"), boards);
    // The boxes are read from the link once, here. Refresh leaves them alone, so a board plugged
    // or unplugged by other means does not show in them.
    for (const auto& [check, board] :
         {std::pair{C_.RelayBoardCheck, bbRelayBoard}, std::pair{C_.ADBoardCheck, bbADBoard}}) {
        check->setChecked(Link_.BoardPlugged(board));
        boardLayout->addWidget(check);
        connect(check, &QCheckBox::toggled, this,
                [this, board](bool plugged) { Link_.SetBoardPlugged(board, plugged); });
    }
    right->addWidget(boards);

    auto* calls = new QGroupBox(QStringLiteral("Device calls"), this);
    auto* callGrid = new QGridLayout(calls);
    C_.FailCallBox = new QComboBox(calls);
    // Names go in unsorted and unfiltered from 0, so an item's index is its operation number;
    // FailNextCalls passes the index on as such.
    for (int32_t op = 0; op < Link_.OperationCount(); ++op) {
        C_.FailCallBox->addItem(QString::fromStdString(Link_.OperationName(op)));
    }
    C_.FailCountEdit = new QSpinBox(calls);
    // Starts at 1 because a count of 0 cancels the order, which is the Clear button's part.
    C_.FailCountEdit->setRange(1, kLargestFailCount);
    C_.FailCodeEdit = new QSpinBox(calls);
    // The spin box holds an int, so codes from 0 to 2147483647 can be entered; with no negative
    // value possible, the cast to uint32_t keeps the number.
    C_.FailCodeEdit->setRange(0, std::numeric_limits<int>::max());
    C_.FailCodeEdit->setValue(kDefaultFailCode);
    C_.FailButton = new QPushButton(QStringLiteral("Fail"), calls);
    C_.ClearFailButton = new QPushButton(QStringLiteral("Clear"), calls);
    callGrid->addWidget(new QLabel(QStringLiteral("Call"), calls), 0, 0);
    callGrid->addWidget(C_.FailCallBox, 0, 1, 1, 2);
    callGrid->addWidget(new QLabel(QStringLiteral("Fail the next"), calls), 1, 0);
    callGrid->addWidget(C_.FailCountEdit, 1, 1);
    callGrid->addWidget(new QLabel(QStringLiteral("calls"), calls), 1, 2);
    callGrid->addWidget(new QLabel(QStringLiteral("with error"), calls), 2, 0);
    callGrid->addWidget(C_.FailCodeEdit, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(C_.FailButton);
    buttons->addWidget(C_.ClearFailButton);
    callGrid->addLayout(buttons, 3, 0, 1, 3);
    C_.FailuresLabel = new QLabel(calls);
    // Wrapped, so a long order does not widen the window under the mouse.
    C_.FailuresLabel->setWordWrap(true);
    callGrid->addWidget(C_.FailuresLabel, 4, 0, 1, 3);
    // The count is read at the click, so editing it beforehand orders nothing.
    connect(C_.FailButton, &QPushButton::clicked, this,
            [this] { FailNextCalls(static_cast<uint32_t>(C_.FailCountEdit->value())); });
    connect(C_.ClearFailButton, &QPushButton::clicked, this, [this] { FailNextCalls(0); });

    callGrid->addWidget(new QLabel(QStringLiteral("Each call takes"), calls), 5, 0);
    C_.CallDelayEdit = new QSpinBox(calls);
    C_.CallDelayEdit->setRange(0, kLargestCallDelayMs);
    C_.CallDelayEdit->setSuffix(QStringLiteral(" ms"));
    // A delay above the range shows as 5000 ms, while the bench keeps its own until the edit is
    // changed.
    C_.CallDelayEdit->setValue(static_cast<int>(Link_.CallDelayMs()));
    C_.CallDelayEdit->setKeyboardTracking(false);
    callGrid->addWidget(C_.CallDelayEdit, 5, 1);
    connect(C_.CallDelayEdit, &QSpinBox::valueChanged, this,
            [this](int ms) { Link_.SetCallDelayMs(static_cast<uint32_t>(ms)); });
    right->addWidget(calls);
    right->addStretch();
    layout->addLayout(right);

    // The relay and failure labels were made without text; this fills them for the first time.
    Refresh();
}

void TSimulatedBenchPanel::Refresh() {
    // Texts set only when they change: a poll that finds nothing new repaints nothing.
    for (int32_t i = 0; i < kRelayCount; ++i) {
        const bool closed = Link_.RelayClosed(i);
        const QString state = RelayStateText(closed);
        // The style depends on the same state as the text, so comparing the text covers both. A
        // new label's empty text matches neither state, so the first call sets it.
        if (C_.RelayLabels[i]->text() != state) {
            C_.RelayLabels[i]->setText(state);
            C_.RelayLabels[i]->setStyleSheet(closed ? QString::fromLatin1(kClosedStyle)
                                                    : QString());
        }
    }
    const QString failures = PendingFailuresText(Link_);
    if (C_.FailuresLabel->text() != failures) {
        C_.FailuresLabel->setText(failures);
    }
}

// Serves both buttons: a count above 0 orders failures of the chosen call, and 0 cancels them. The
// Refresh shows the result at once instead of at the next poll.
void TSimulatedBenchPanel::FailNextCalls(uint32_t count) {
    Link_.FailNext(C_.FailCallBox->currentIndex(), static_cast<uint32_t>(C_.FailCodeEdit->value()),
                   count);
    Refresh();
}

}  // namespace quillon
