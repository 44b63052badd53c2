#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// The system's text for an error on one line: without the line break Windows ends it with.
std::string SystemErrorLine(uint32_t Code);

}  // namespace quillon
