#pragma once

#include <cstdint>
#include <string>

#include "model/TrendData.h"
#include "ui/TrendGeometry.h"

namespace quillon {

// What the pointer reads at pixel column X of View drawn Width pixels wide: the column's start
// in run time, then for each lane with its bit set in Shown "PS1  min 4.998 V  max 5.002 V
// mean 5.000 V", or "PS1  no reading"; one a line. Empty for a column outside the picture.
std::string ReadoutText(const TTrendData& Data, const TTrendView& View, int32_t Width,
                        uint32_t Shown, int32_t X);

}  // namespace quillon
