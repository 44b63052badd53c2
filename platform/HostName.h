#pragma once

#include <string>

namespace quillon {

// The machine's own name, as the network knows it; empty when the system does not tell.
std::string HostName();

}  // namespace quillon
