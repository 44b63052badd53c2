#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "run/files/DailyCsvFile.h"

namespace quillon {

// A disk whose data flushes take their time: each one first sleeps Delay, and waits while the
// disk is held. It notes how many flushes began and ended, and on which threads, and lets a
// test wait for flushes to begin or end.
class TSlowDisk {
  public:
    explicit TSlowDisk(std::chrono::milliseconds delay) : Delay_(delay) {}

    // The opener of a daily CSV file whose files lie on this disk.
    static TCsvFileOpener Opener(std::shared_ptr<TSlowDisk> disk) {
        return [disk](const std::string& path) -> std::unique_ptr<TDFileStream> {
            return std::make_unique<TStream>(path, disk);
        };
    }

    void Hold() {
        const std::lock_guard guard(Lock_);
        Held_ = true;
    }
    void Release() {
        {
            const std::lock_guard guard(Lock_);
            Held_ = false;
        }
        Changed_.notify_all();
    }
    int FlushesBegun() const {
        const std::lock_guard guard(Lock_);
        return Begun_;
    }
    int FlushesEnded() const {
        const std::lock_guard guard(Lock_);
        return Ended_;
    }
    // Wait until count flushes have begun, or ended, at most 10 s; false when they did not.
    bool WaitFlushesBegun(int count) {
        std::unique_lock guard(Lock_);
        return Changed_.wait_for(guard, std::chrono::seconds(10),
                                 [this, count] { return Begun_ >= count; });
    }
    bool WaitFlushesEnded(int count) {
        std::unique_lock guard(Lock_);
        return Changed_.wait_for(guard, std::chrono::seconds(10),
                                 [this, count] { return Ended_ >= count; });
    }
    std::set<std::thread::id> FlushThreads() const {
        const std::lock_guard guard(Lock_);
        return Threads_;
    }

  private:
    class TStream final : public TDFileStream {
      public:
        TStream(const std::string& path, std::shared_ptr<TSlowDisk> disk)
            : TDFileStream(path, dfCreate | dfRead | dfWrite), Disk_(std::move(disk)) {}
        bool FlushData() override {
            Disk_->Begin();
            const bool flushed = TDFileStream::FlushData();
            Disk_->End();
            return flushed;
        }

      private:
        std::shared_ptr<TSlowDisk> Disk_;
    };

    void Begin() {
        {
            const std::lock_guard guard(Lock_);
            ++Begun_;
            Threads_.insert(std::this_thread::get_id());
        }
        Changed_.notify_all();
        std::this_thread::sleep_for(Delay_);  // the slow disk itself
        std::unique_lock guard(Lock_);
        Changed_.wait(guard, [this] { return !Held_; });
    }
    void End() {
        {
            const std::lock_guard guard(Lock_);
            ++Ended_;
        }
        Changed_.notify_all();
    }

    const std::chrono::milliseconds Delay_;
    mutable std::mutex Lock_;
    std::condition_variable Changed_;
    bool Held_ = false;
    int Begun_ = 0;
    int Ended_ = 0;
    std::set<std::thread::id> Threads_;
};

}  // namespace quillon
