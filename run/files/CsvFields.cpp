/*
 * Cuts a CSV line into views on the caller's text, which must outlive them, and reads run times
 * back into seconds.
 */
#include "run/files/CsvFields.h"

#include <algorithm>
#include <string>

#include "support/TheseUtils.h"

namespace quillon {

std::vector<std::string_view> SplitAtCommas(std::string_view Line) {
    std::vector<std::string_view> Pieces;
    size_t Start = 0;
    for (;;) {
        const size_t Comma = Line.find(',', Start);
        // After the last comma the length runs past the end, which substr cuts to the rest.
        Pieces.push_back(Line.substr(Start, Comma - Start));
        if (Comma == std::string_view::npos) {
            return Pieces;
        }
        Start = Comma + 1;
    }
}

std::optional<int32_t> RunTimeField(std::string_view Text) {
    int32_t H = 0;
    int32_t M = 0;
    int32_t S = 0;
    if (std::count(Text.begin(), Text.end(), ':') != 2 ||
        ParseHMS(std::string(Text), H, M, S) != vdAccepted) {
        return std::nullopt;
    }
    // 1:02:03 gives (1 * 60 + 2) * 60 + 3 = 3723.
    return (H * 60 + M) * 60 + S;
}

}  // namespace quillon
