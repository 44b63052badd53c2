#include "platform/SqlitePath.h"

namespace quillon {

std::string SqlitePath(const std::string& Path) {
    return Path;
}

}  // namespace quillon
