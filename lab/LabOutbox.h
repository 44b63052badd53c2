#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace quillon {

// One message for the broker.
struct TLabMessage {
    std::string Topic;
    std::string Payload;
    int Qos = 0;
    bool Retain = false;
};

// Events wait for the link here, in order, up to a bound (past it they are counted); of each
// other topic only the newest waits. Filled on the session's thread, emptied on the link's.
class TLabOutbox {
  public:
    explicit TLabOutbox(size_t MostEvents = 10000) : MostEvents_(MostEvents) {}

    void PutEvent(TLabMessage Message);
    // Replaces whatever of Message's topic still waits.
    void PutNewest(TLabMessage Message);

    // The next to send: the events first, in order, then the newest of each topic.
    std::optional<TLabMessage> Take();
    // The events left out since the last call for want of room.
    uint64_t TakeDropped();
    bool Empty() const;

  private:
    mutable std::mutex Mutex_;
    const size_t MostEvents_;
    std::deque<TLabMessage> Events_;
    std::map<std::string, TLabMessage> Newest_;
    uint64_t Dropped_ = 0;
};

}  // namespace quillon
