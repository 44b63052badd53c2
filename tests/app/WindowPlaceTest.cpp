#include "app/WindowPlace.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt's sizes and points.
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace quillon {
namespace {

// A screen smaller than the window's start size: sides are held to it, but never below the
// least that shows the control panel (the window's minimum width, the panel's height).
TEST(WindowPlace, OnAScreenSmallerThanTheWindowSidesKeepTheirLeast) {
    const QList<QRect> small = {QRect(0, 0, 640, 480)};
    struct Case {
        std::optional<int32_t> width, height;
        QSize expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {785, 513}},
        {1000, 1000, {785, 480}},
        {700, 300, {785, 300}},
        {800, 200, {785, 513}},
    };
    for (const Case& c : cases) {
        const TWindowPlace place = PlaceWindow({c.width, c.height, 0, 0}, small);
        EXPECT_EQ(QSize(place.ClientWidth, place.ClientHeight), c.expected)
            << c.width.value_or(-1) << " x " << c.height.value_or(-1);
    }
}

// Screens left of or above the primary one have negative coordinates; a place there is kept.
// A place needs both edges: one alone centres the window on the primary screen.
TEST(WindowPlace, PlacesOnScreensAtNegativeCoordinatesAndNeedsBothEdges) {
    const QList<QRect> areas = {QRect(0, 0, 1920, 1040), QRect(-1280, -200, 1280, 1024)};
    const QPoint centred = QRect(0, 0, 1920, 1040).center() - QRect(0, 0, 785, 513).center();
    struct Case {
        std::optional<int32_t> left, top;
        QPoint expected;
    };
    const Case cases[] = {
        {-1200, -150, {-1200, -150}}, {-1200, 400, centred},  // hangs below the left screen
        {-100, 100, centred},                                 // hangs over onto the primary screen
        {300, std::nullopt, centred}, {std::nullopt, 300, centred},
    };
    for (const Case& c : cases) {
        const TWindowPlace place = PlaceWindow({std::nullopt, std::nullopt, c.left, c.top}, areas);
        EXPECT_EQ(QPoint(place.Left, place.Top), c.expected)
            << c.left.value_or(-1) << ", " << c.top.value_or(-1);
        EXPECT_EQ(QSize(place.ClientWidth, place.ClientHeight), QSize(785, 513));
    }
}

}  // namespace
}  // namespace quillon
