#pragma once

#include <cstdint>
#include <string>

#include "model/TrendData.h"
#include "ui/TrendGeometry.h"

namespace quillon {

// What a view Columns pixels wide shows, as CSV text: the header "Time (h:mm:ss)", then
// "PS1 Min (V)", "PS1 Max (V)", "PS1 Mean (V)" for each lane with its bit set in Shown; then one
// row per pixel column that has readings in a lane shown: the column's start in run time and each
// lane's lowest, highest and mean reading, empty where the lane has none. Lines end in CR LF, as
// the log's.
std::string TrendCsv(const TTrendData& Data, const TTrendView& View, int32_t Columns,
                     uint32_t Shown);

}  // namespace quillon
