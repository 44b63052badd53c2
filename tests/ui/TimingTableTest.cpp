/*
 * Runs the table as a real widget and checks when it redraws its picture and when it merely copies
 * it to the screen. RequestRepaint stores new texts and marks the table dirty if they differ; the
 * next paint event brings the picture up to date. The tests call processEvents to let that paint
 * happen, so the order of requests and event processing decides the counts.
 */
#include "ui/TimingTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>

#include "support/QtColors.h"
#include "ui/TimingTablePicture.h"

namespace quillon {
namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// Counts the paints that found the picture out of date, and where each paint went.
class TCountingTable : public TTimingTable {
  public:
    TCountingTable() : TTimingTable(nullptr, {272, 72, 321, 145}) {}
    int Redraws = 0;
    QRect Painted;

  protected:
    void paintEvent(QPaintEvent* event) override {
        // Read before the inherited paint, which clears the flag.
        Redraws += TableDirty() ? 1 : 0;
        Painted = event->region().boundingRect();
        TTimingTable::paintEvent(event);
    }
};

TTableTexts RunTexts(double volts) {
    std::array<double, kChannelCount> readings{};
    readings.fill(volts);
    return TimingTableTexts(TTestPlan{}, true, readings, kUs);
}

TEST(TimingTable, ThePictureHasThePlacesSizeForGood) {
    TCountingTable table;
    EXPECT_EQ(table.geometry(), QRect(272, 72, 321, 145));
    ASSERT_EQ(table.TableBitmap().Width(), 321);
    ASSERT_EQ(table.TableBitmap().Height(), 145);
    EXPECT_EQ(table.TableBitmap().GetPixel(320, 144),
              static_cast<int32_t>(ToQRgb(kTableFace) & 0xFFFFFF));
    // The bitmap keeps its size even when the widget grows.
    table.resize(500, 300);
    table.show();
    QApplication::processEvents();
    EXPECT_EQ(table.TableBitmap().Width(), 321);
    EXPECT_EQ(table.TableBitmap().Height(), 145);
}

TEST(TimingTable, RequestsMergeAndUnchangedTextsCostNothing) {
    TCountingTable table;
    table.show();
    // Gets the first exposure out of the way, so that the count below belongs to the request.
    QApplication::processEvents();
    table.RequestRepaint(RunTexts(5.0));
    QApplication::processEvents();
    ASSERT_EQ(table.Redraws, 1);

    // Ten requests without event processing in between leave one paint pending, and it shows the
    // last texts, 5.010.
    for (int i = 1; i <= 10; ++i) {
        table.RequestRepaint(RunTexts(5.0 + 0.001 * i));
    }
    EXPECT_TRUE(table.TableDirty());
    QApplication::processEvents();
    EXPECT_EQ(table.Redraws, 2);
    EXPECT_EQ(table.Texts()[1][4], "5.010");
    // Only the readings changed: only their column went to the screen.
    EXPECT_TRUE(QRect(256, 16, 64, 128).contains(table.Painted)) << table.Painted.x();

    // 5.01 gives the same text as the reading on show, so nothing becomes dirty.
    table.RequestRepaint(RunTexts(5.01));
    EXPECT_FALSE(table.TableDirty());
    // A pixel planted in the picture shows which path a paint took: a copy carries it to the
    // screen, whereas drawing that cell again would wipe it.
    table.TableBitmap().SetPixel(300, 140, 0x123456);
    table.repaint();  // an exposure only copies
    EXPECT_EQ(table.Redraws, 2);
    EXPECT_EQ(table.grab().toImage().pixel(300, 140) & 0xFFFFFF, 0x123456u);
}

}  // namespace
}  // namespace quillon
