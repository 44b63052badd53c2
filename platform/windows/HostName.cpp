#include "platform/HostName.h"

#include <windows.h>

namespace quillon {

std::string HostName() {
    char Name[256] = {};
    DWORD Size = sizeof Name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, Name, &Size)) {
        return {};
    }
    return std::string(Name, Size);
}

}  // namespace quillon
