/*
 * Checks that a label takes a smaller font for a text wider than itself and goes back to the
 * window's font once a text fits again. The one label is given a short, a wide and the short text
 * in turn, so each step starts from the font the last one left.
 */
#include "ui/FittingLabel.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

namespace quillon {
namespace {

TEST(FittingLabel, TakesASmallerFontOnlyWhileItsTextWouldNotFit) {
    QWidget panel;
    QFont windowFont = panel.font();
    windowFont.setFamilies({QStringLiteral("DejaVu Sans Condensed"), windowFont.family()});
    windowFont.setPixelSize(11);
    panel.setFont(windowFont);
    TFittingLabel label(&panel);
    label.setGeometry(0, 16, 193, 17);

    label.SetFittingText(QStringLiteral("Cycle Done: 9:05:07 @ 3/14/2024"));
    EXPECT_EQ(QFontInfo(label.font()).pixelSize(), 11);

    const QString wide = QStringLiteral("Overall Done: 12:50:00 AM @ 12/31/2024");
    // Without a text wider than 193 pixels at 11 pixels, the smaller font expected below would
    // have no cause.
    ASSERT_GT(QFontMetrics(windowFont).horizontalAdvance(wide), 193)
        << "the case needs a wide text";
    label.SetFittingText(wide);
    EXPECT_LT(QFontInfo(label.font()).pixelSize(), 11);
    EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(wide), 193);
    EXPECT_EQ(label.text(), wide);

    label.SetFittingText(QStringLiteral("Cycle Done: 9:05:07 @ 3/14/2024"));
    EXPECT_EQ(QFontInfo(label.font()).pixelSize(), 11);
}

}  // namespace
}  // namespace quillon
