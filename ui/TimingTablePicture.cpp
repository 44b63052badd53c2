/*
 * Limits redrawing of the timing table to cells whose text changed. ChangedCells joins them into
 * one rectangle, while DrawTimingTable paints them singly into the bitmap; both rely on SameCell,
 * so they agree on what changed. Both walk the full grid rather than the texts, so a cell that has
 * gone is blanked too.
 */
#include "ui/TimingTablePicture.h"

#include <algorithm>
#include <climits>

namespace quillon {

namespace {

// The text of a cell, or none for a cell the table does not have.
const QString* CellText(const TTableTexts& texts, int32_t row, int32_t column) {
    // The row is tested first, since the column test reads texts[row].
    if (row >= static_cast<int32_t>(texts.size()) ||
        column >= static_cast<int32_t>(texts[row].size())) {
        return nullptr;
    }
    return &texts[row][column];
}

bool SameCell(const TTableTexts& a, const TTableTexts& b, int32_t row, int32_t column) {
    const QString* x = CellText(a, row, column);
    const QString* y = CellText(b, row, column);
    const bool xEmpty = x == nullptr || x->isEmpty();
    const bool yEmpty = y == nullptr || y->isEmpty();
    return xEmpty || yEmpty ? xEmpty == yEmpty : *x == *y;
}

}  // namespace

TRect ChangedCells(const TTableTexts& shown, const TTableTexts& texts) {
    // Starts inside out, so the first changed cell sets all four edges. Changes in column 4 of
    // rows 1 and 3 give left 256, top 16, right 320, bottom 64.
    TRect changed{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int32_t row = 0; row < kTableRows; ++row) {
        for (int32_t column = 0; column < kTableColumns; ++column) {
            if (!SameCell(shown, texts, row, column)) {
                const TRect cell = CellRect(row, column);
                changed.Left = std::min(changed.Left, cell.Left);
                changed.Top = std::min(changed.Top, cell.Top);
                changed.Right = std::max(changed.Right, cell.Right);
                changed.Bottom = std::max(changed.Bottom, cell.Bottom);
            }
        }
    }
    return changed.Left < changed.Right ? changed : TRect{};
}

void DrawTimingTable(TScanBitmap& bitmap, const TTableTexts& shown, const TTableTexts& texts) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.SetBrushColor(kTableFace);
    canvas.SetFontColor(clBtnText);
    for (int32_t row = 0; row < kTableRows; ++row) {
        for (int32_t column = 0; column < kTableColumns; ++column) {
            if (SameCell(shown, texts, row, column)) {
                continue;
            }
            const TRect cell = CellRect(row, column);
            const QString* text = CellText(texts, row, column);
            // Happens when a run ends and its fifth column goes, or when fewer relays are in use.
            if (text == nullptr) {
                canvas.FillRect(cell);
                continue;
            }
            // A text wider than its cell overhangs both edges; in the first column x goes below 0.
            const int32_t x = (cell.Left + cell.Right - canvas.TextWidth(*text)) / 2;
            // A text 40 pixels wide in column 1, from 64 to 128, starts at (192 - 40) / 2 = 76.
            canvas.TextRect(cell, x, cell.Top, *text);
        }
    }
}

}  // namespace quillon
