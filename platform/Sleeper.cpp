/*
 * Sleeps by suspending the calling thread for at least the given milliseconds.
 */
#include "platform/Sleeper.h"

#include <chrono>
#include <thread>

namespace quillon {

void TThreadSleeper::SleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace quillon
