#include "platform/HostName.h"

#include <unistd.h>

namespace quillon {

std::string HostName() {
    char Name[256] = {};
    if (gethostname(Name, sizeof Name - 1) != 0) {
        return {};
    }
    return Name;
}

}  // namespace quillon
