// Takes a lock as a running copy of the program would, and holds it until it is killed (or for
// a minute, should nobody come):
//   quillon_lock_holder settings FOLDER NAME   the settings folder's lock file
//   quillon_lock_holder machine NAME           the machine-wide lock
#include <chrono>
#include <string>
#include <thread>

#include "platform/MachineWideLock.h"
#include "platform/SingleInstanceLock.h"

namespace {

template <typename TLock, typename... TArgs>
int Hold(const TArgs&... args) {
    for (int tries = 0; tries < 1000; ++tries) {
        const TLock lock(args...);
        if (lock.Owned()) {
            std::this_thread::sleep_for(std::chrono::minutes(1));
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "settings" && argc == 4) {
        return Hold<quillon::TSingleInstanceLock>(std::string(argv[2]), std::string(argv[3]));
    }
    if (what == "machine" && argc == 3) {
        return Hold<quillon::TMachineWideLock>(std::string(argv[2]));
    }
    return 2;
}
