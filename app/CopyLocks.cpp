/*
 * Words the one-line refusals for a copy that finds a lock held; the callers supply the folder,
 * place and holder.
 */
#include "app/CopyLocks.h"

namespace quillon {

std::string SettingsInUseText(const std::string& Folder, uint32_t HolderId) {
    // With 4120 this adds ", process 4120,", commas included; 0 adds nothing.
    const std::string Which = HolderId != 0 ? ", process " + std::to_string(HolderId) + "," : "";
    return "another copy of Quillon 6 (the window or quillon-run)" + Which +
           " uses the settings in " + Folder + "; one copy at a time may use them";
}

std::string BoardsInUseText(const std::string& Place) {
    return "another copy of Quillon 6 (the window or quillon-run) drives this machine's boards "
           "(it holds " +
           Place + "); one copy at a time may drive them";
}

}  // namespace quillon
