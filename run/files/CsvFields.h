#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quillon {

// The fields of a CSV line the program wrote, split at every comma: its own fields hold none
// but the texts, which a reader takes from both ends.
std::vector<std::string_view> SplitAtCommas(std::string_view Line);

// A run time field (h:mm:ss) in seconds; none when it is not one.
std::optional<int32_t> RunTimeField(std::string_view Text);

}  // namespace quillon
