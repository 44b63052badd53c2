#pragma once

#include <cstdint>

namespace quillon {

// Colours as $00BBGGRR, red in the low byte. A value with a nonzero top byte names a
// system colour by its low byte (clSystemColor | index), resolved when drawn.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0xFF000000;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBtnHighlight = clSystemColor | 20;

constexpr uint8_t RedOf(TColor c) {
    return c & 0xFF;
}
constexpr uint8_t GreenOf(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr uint8_t BlueOf(TColor c) {
    return (c >> 16) & 0xFF;
}

}  // namespace quillon
