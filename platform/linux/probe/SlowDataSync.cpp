// A slowed disk for measurements, preloaded into the real program: every data flush first
// waits 300 ms, as on a slow stick or network share, then flushes. Each one is noted on
// standard error, so a measurement can tell that the slow disk was really in use.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern "C" int fdatasync(int fd) {
    using TFlush = int (*)(int);
    static const auto Next = reinterpret_cast<TFlush>(dlsym(RTLD_NEXT, "fdatasync"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::fprintf(stderr, "slow fdatasync\n");
    return Next(fd);
}
