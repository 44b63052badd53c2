#pragma once

#include <cstdint>

#include "support/ScanBitmaps.h"
#include "ui/TimingTableTexts.h"

namespace quillon {

// The cell grid from the bitmap's top-left corner: row 0 the headers, row r + 1 relay r.
constexpr int32_t kCellWidth = 64;
constexpr int32_t kCellHeight = 16;
constexpr int32_t kTableColumns = static_cast<int32_t>(TableHeaders.size());
constexpr int32_t kTableRows = kRelayCount + 1;

// The table's background: fresh bitmaps are filled with it, and it shows wherever no cell is.
constexpr TColor kTableFace = clBtnFace;

inline TRect CellRect(int32_t row, int32_t column) {
    return {column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth,
            (row + 1) * kCellHeight};
}

// The cells whose text differs between two tables; a cell that is not there looks like one
// with an empty text, so it counts as one. Their bounding rectangle, empty when none differs.
TRect ChangedCells(const TTableTexts& shown, const TTableTexts& texts);

// Brings a bitmap that shows the table `shown` (a fresh one filled with kTableFace shows an
// empty table) up to `texts`. Each changed cell is filled and its text drawn centred across
// the cell at the row's top, cut at the cell's edges; the other pixels are left as they are,
// as they would be drawn the same.
void DrawTimingTable(TScanBitmap& bitmap, const TTableTexts& shown, const TTableTexts& texts);

}  // namespace quillon
