#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "run/DailyCsvFile.h"

namespace quillon {

// A disk whose data flushes take their time: each one first sleeps Delay, and waits while the
// disk is held. It notes how many flushes began and ended, and on which threads.
class TSlowDisk {
  public:
    explicit TSlowDisk(std::chrono::milliseconds delay) : Delay(delay) {}

    // The opener of a daily CSV file whose files lie on this disk.
    static TCsvFileOpener Opener(std::shared_ptr<TSlowDisk> disk) {
        return [disk](const std::string& path) -> std::unique_ptr<TDFileStream> {
            return std::make_unique<TStream>(path, disk);
        };
    }

    void Hold() {
        const std::lock_guard guard(Lock);
        Held = true;
    }
    void Release() {
        {
            const std::lock_guard guard(Lock);
            Held = false;
        }
        Changed.notify_all();
    }
    int FlushesBegun() const {
        const std::lock_guard guard(Lock);
        return Begun;
    }
    int FlushesEnded() const {
        const std::lock_guard guard(Lock);
        return Ended;
    }
    std::set<std::thread::id> FlushThreads() const {
        const std::lock_guard guard(Lock);
        return Threads;
    }

  private:
    class TStream final : public TDFileStream {
      public:
        TStream(const std::string& path, std::shared_ptr<TSlowDisk> disk)
            : TDFileStream(path, dfCreate | dfRead | dfWrite), Disk(std::move(disk)) {}
        bool FlushData() override {
            Disk->Begin();
            const bool flushed = TDFileStream::FlushData();
            Disk->End();
            return flushed;
        }

      private:
        std::shared_ptr<TSlowDisk> Disk;
    };

    void Begin() {
        {
            const std::lock_guard guard(Lock);
            ++Begun;
            Threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(Delay);  // the slow disk itself
        std::unique_lock guard(Lock);
        Changed.wait(guard, [this] { return !Held; });
    }
    void End() {
        const std::lock_guard guard(Lock);
        ++Ended;
    }

    const std::chrono::milliseconds Delay;
    mutable std::mutex Lock;
    std::condition_variable Changed;
    bool Held = false;
    int Begun = 0;
    int Ended = 0;
    std::set<std::thread::id> Threads;
};

}  // namespace quillon
