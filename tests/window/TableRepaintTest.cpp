#include <gtest/gtest.h>

#include "support/QtColors.h"
#include "tests/window/RunFixture.h"
#include "ui/TimingTablePicture.h"

namespace quillon {
namespace {

// Just over the fifth of a second in which the table takes a run's readings once.
constexpr double kRefreshTick = 13.0 / 64;

class TableRepaintTest : public RunTest {
  protected:
    const TTableTexts& Texts() const { return C().TimePaint->Texts(); }
    // The text the table is to show in a cell, or "none" for a cell it does not have.
    QString Cell(size_t row, size_t column) const {
        const TTableTexts& texts = Texts();
        return row < texts.size() && column < texts[row].size() ? texts[row][column] : "none";
    }
    size_t Columns() const { return Texts().empty() ? 0 : Texts()[0].size(); }
    QImage TableOnScreen() const { return C().TimePaint->grab().toImage(); }
};

TEST_F(TableRepaintTest, ReadingsFollowTheTicksWhileTheDiagramStandsStill) {
    Start();
    Tick(kRefreshTick);
    Form->grab();  // the run's first pictures
    ASSERT_FALSE(F().Diagram().DiagramDirty);
    QImage before = TableOnScreen();
    const struct {
        double Scan;  // PS1's channel, before the 10:1 divider is made up for
        const char* Shown;
    } steps[] = {{0.5012, "5.012"}, {0.4987, "4.987"}, {0.5, "5.000"}, {0.5031, "5.031"}};
    for (const auto& step : steps) {
        Devices.Scan[0] = step.Scan;
        Tick(kRefreshTick);
        EXPECT_FALSE(F().Diagram().DiagramDirty) << "the time line is still on its pixel";
        EXPECT_TRUE(C().TimePaint->TableDirty());
        EXPECT_EQ(Cell(1, 4), step.Shown);
        const QImage after = TableOnScreen();
        EXPECT_NE(after.copy(256, 16, 64, 16), before.copy(256, 16, 64, 16)) << step.Shown;
        EXPECT_EQ(after.copy(0, 0, 256, 145), before.copy(0, 0, 256, 145)) << step.Shown;
        before = after;
    }
}

TEST_F(TableRepaintTest, ReadingsReachTheTableFiveTimesASecond) {
    Start();
    Tick();
    ASSERT_EQ(Cell(1, 4), "5.000");
    for (int k = 1; k <= 13; ++k) {
        Devices.Scan[0] = 0.5 + 0.001 * k;
        Tick();  // 1/64 s: twelve ticks stay under a fifth of a second, the thirteenth does not
        EXPECT_EQ(Cell(1, 4), k < 13 ? "5.000" : "5.130") << k;
    }
}

TEST_F(TableRepaintTest, TheReadingsColumnComesWithARunsFirstTickAndGoesWithItsEnd) {
    Start();
    EXPECT_EQ(Columns(), 4u);
    Tick();
    ASSERT_EQ(Columns(), 5u);
    EXPECT_EQ(Cell(0, 4), "V");
    EXPECT_EQ(Cell(6, 4), "5.000");
    C().StopButton->click();
    Recover();  // PS1 was closed; the run ends once it is open
    ASSERT_FALSE(Running());
    EXPECT_EQ(Columns(), 4u);
    EXPECT_EQ(Texts().size(), 7u);

    // A new run shows its own readings at its first tick, however soon it follows.
    Devices.Scan[2] = 0.51;
    C().GoButton->click();
    Tick();
    ASSERT_EQ(Columns(), 5u);
    EXPECT_EQ(Cell(3, 4), "5.100");
}

// A failed scan measured nothing: the column shows no reading until a scan works again.
TEST_F(TableRepaintTest, ATickWhoseScanFailedShowsNoReading) {
    Start();
    Tick();
    ASSERT_EQ(Cell(1, 4), "5.000");
    Devices.FailCall(dcGetScanV, Devices.CallCount(dcGetScanV) + 1, 4);
    Tick(kRefreshTick);
    EXPECT_EQ(Cell(1, 4), "");
    Tick(kRefreshTick);
    EXPECT_EQ(Cell(1, 4), "5.000");
}

// The tick that halts on a fault shows its readings at once, beside the report that quotes
// them, though the last readings were taken only a tick before.
TEST_F(TableRepaintTest, TheHaltingTicksReadingsShowAtOnce) {
    Start();
    TickTo(0.6);  // PS1 closed and settled
    Devices.Scan[0] = 0.5011;
    Tick(kRefreshTick);
    ASSERT_EQ(Cell(1, 4), "5.011");
    Devices.Scan[0] = 0.002;
    Tick();
    ASSERT_TRUE(F().Run().Halted);
    EXPECT_EQ(Report(), std::string("PS1, expected 5V, got 0.02V. Click Reset or Resume to clear "
                                    "this fault.") +
                            kResetting);
    EXPECT_EQ(Cell(1, 4), "0.020");
}

TEST_F(TableRepaintTest, ARedrawTheDiagramStartsItselfRepaintsTheTable) {
    MakeForm();
    SettlePlan();
    EXPECT_EQ(Texts().size(), 7u);
    EXPECT_EQ(Cell(1, 2), "16s");
    Form->grab();
    F().Settings().Plan[0].Off = 20;  // no request
    Form->resize(900, 513);           // the diagram redraws at its next paint
    Form->grab();
    EXPECT_EQ(Cell(1, 2), "20s");
}

// In the window's narrow font the widest title fits its cell: no ink at the cell's edges.
TEST_F(TableRepaintTest, TitlesFitTheirCellsInTheWindowsFont) {
    MakeForm();
    SettlePlan();
    const QImage table = TableOnScreen();
    const QRgb face = ToQRgb(kTableFace);
    for (int32_t column = 0; column < 4; ++column) {
        int32_t edgeInk = 0;
        for (int32_t y = 0; y < kCellHeight; ++y) {
            edgeInk += table.pixel(column * kCellWidth, y) != face ? 1 : 0;
            edgeInk += table.pixel(column * kCellWidth + kCellWidth - 1, y) != face ? 1 : 0;
        }
        EXPECT_EQ(edgeInk, 0) << Cell(0, column).toStdString();
    }
}

}  // namespace
}  // namespace quillon
