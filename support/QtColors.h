#pragma once

// Qt side of the colour constants; header-only so the platform library itself stays free of Qt.

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <array>

#include "platform/Colors.h"

namespace quillon {

inline TColor FromQColor(const QColor& c) {
    return static_cast<TColor>(c.red()) | static_cast<TColor>(c.green()) << 8 |
           static_cast<TColor>(c.blue()) << 16;
}

// The system colour with the given index, as the application palette shows it. Indexes follow
// the classic system colour table; an unknown index gives black, as the system does.
inline TColor SysColor(uint8_t index) {
    struct TRole {
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
    };
    constexpr QPalette::ColorGroup kActive = QPalette::Active;
    constexpr QPalette::ColorGroup kDisabled = QPalette::Disabled;
    static constexpr std::array<TRole, 31> kRoles = {{
        {kActive, QPalette::Mid},              // scroll bar
        {kActive, QPalette::Window},           // desktop
        {kActive, QPalette::Highlight},        // active caption
        {kActive, QPalette::Mid},              // inactive caption
        {kActive, QPalette::Window},           // menu
        {kActive, QPalette::Base},             // window
        {kActive, QPalette::Shadow},           // window frame
        {kActive, QPalette::WindowText},       // menu text
        {kActive, QPalette::Text},             // window text
        {kActive, QPalette::HighlightedText},  // caption text
        {kActive, QPalette::Window},           // active border
        {kActive, QPalette::Window},           // inactive border
        {kActive, QPalette::Mid},              // application workspace
        {kActive, QPalette::Highlight},        // highlight
        {kActive, QPalette::HighlightedText},  // highlight text
        {kActive, QPalette::Button},           // button face
        {kActive, QPalette::Dark},             // button shadow
        {kDisabled, QPalette::Text},           // grey text
        {kActive, QPalette::ButtonText},       // button text
        {kDisabled, QPalette::WindowText},     // inactive caption text
        {kActive, QPalette::Light},            // button highlight
        {kActive, QPalette::Shadow},           // 3-D dark shadow
        {kActive, QPalette::Midlight},         // 3-D light
        {kActive, QPalette::ToolTipText},      // info text
        {kActive, QPalette::ToolTipBase},      // info background
        {kActive, QPalette::Window},           // unused slot
        {kActive, QPalette::Link},             // hot light
        {kActive, QPalette::Highlight},        // active caption gradient
        {kActive, QPalette::Mid},              // inactive caption gradient
        {kActive, QPalette::Highlight},        // menu highlight
        {kActive, QPalette::Window},           // menu bar
    }};
    if (index >= kRoles.size()) {
        return clBlack;
    }
    return FromQColor(QGuiApplication::palette().color(kRoles[index].Group, kRoles[index].Role));
}

// A plain $00BBGGRR colour; a value with a nonzero top byte names a system colour by its low byte.
inline TColor ResolveColor(TColor c) {
    return (c & 0xFF000000) != 0 ? SysColor(static_cast<uint8_t>(c & 0xFF)) : c;
}

// The pixel value of a 32-bit Qt image, 0xffRRGGBB.
inline QRgb ToQRgb(TColor c) {
    const TColor plain = ResolveColor(c);
    return qRgb(RedOf(plain), GreenOf(plain), BlueOf(plain));
}

inline QColor ToQColor(TColor c) {
    return QColor::fromRgb(ToQRgb(c));
}

}  // namespace quillon
