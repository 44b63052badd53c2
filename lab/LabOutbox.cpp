/*
 * Passes messages between two threads under one mutex: events in a bounded queue that keeps their
 * order, the rest in a map keyed by topic.
 */
#include "lab/LabOutbox.h"

namespace quillon {

void TLabOutbox::PutEvent(TLabMessage Message) {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    // A full queue keeps its older events and refuses the new one: with a bound of 2, a third
    // event only raises Dropped_ to 1.
    if (Events_.size() >= MostEvents_) {
        ++Dropped_;
        return;
    }
    Events_.push_back(std::move(Message));
}

void TLabOutbox::PutNewest(TLabMessage Message) {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    // The key is copied first, since the message that holds it is moved in the same call.
    std::string Topic = Message.Topic;
    Newest_.insert_or_assign(std::move(Topic), std::move(Message));
}

std::optional<TLabMessage> TLabOutbox::Take() {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    if (!Events_.empty()) {
        TLabMessage Next = std::move(Events_.front());
        Events_.pop_front();
        return Next;
    }
    if (!Newest_.empty()) {
        TLabMessage Next = std::move(Newest_.begin()->second);
        Newest_.erase(Newest_.begin());
        return Next;
    }
    return std::nullopt;
}

uint64_t TLabOutbox::TakeDropped() {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    const uint64_t Dropped = Dropped_;
    Dropped_ = 0;
    return Dropped;
}

bool TLabOutbox::Empty() const {
    const std::lock_guard<std::mutex> Lock(Mutex_);
    return Events_.empty() && Newest_.empty();
}

}  // namespace quillon
