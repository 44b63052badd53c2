// Takes the single-instance lock named on the command line, as a running copy of the program
// would, and holds it until it is killed (or for a minute, should nobody come).
#include <windows.h>

#include "platform/SingleInstanceLock.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    for (int tries = 0; tries < 1000; ++tries) {
        const quillon::TSingleInstanceLock lock(argv[1]);
        if (lock.Owned()) {
            Sleep(60'000);
            return 0;
        }
        Sleep(10);
    }
    return 1;
}
