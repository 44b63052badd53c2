/*
 * Sends raised alarms to their places from a thread of its own and keeps the unsent ones in a file
 * across restarts. Raising only appends to the queue and wakes the thread, which loops through
 * three steps: write a changed queue, else make one due try, else sleep until the next retry or
 * change. The mutex guards the queue and the flags and is let go for file writes, sends and
 * reports of outcomes, so raising never waits for the network. A place is struck from an alarm
 * once it took it, and an alarm without places leaves the queue.
 */
#include "alarms/AlarmSender.h"

#include <algorithm>
#include <filesystem>

#include "platform/DataFiles.h"

namespace quillon {

namespace {

// A queue file far longer than months of alarms is no queue of ours.
constexpr size_t kQueueFileBytes = 64u << 20;

std::string Described(const TAlarm& Alarm) {
    return std::string(AlarmKindName(Alarm.Kind)) + (Alarm.Cleared ? " cleared" : "") + " alarm " +
           Alarm.Id.substr(0, 8);
}

}  // namespace

TAlarmSender::TAlarmSender(TAlarmSenderPlace Place)
    : Place_(std::move(Place)), Retries_(Place_.Places.size()) {
    std::error_code Missing;
    // Without a file there is no queue to restore, which is no fault.
    if (std::filesystem::exists(Place_.QueuePath, Missing)) {
        const TUserFileRead File = ReadUserFile(Place_.QueuePath, kQueueFileBytes);
        TAlarmQueueRead Read = File.Error.empty() ? ReadAlarmQueueText(File.Contents)
                                                  : TAlarmQueueRead{{}, File.Error};
        // Faults are kept as text for later; the alarms that could be read are still taken over.
        if (!Read.Fault.empty()) {
            QueueFault_ = "The alarm queue " + Place_.QueuePath + ": " + Read.Fault;
        }
        // A place no longer in the settings is no longer sent to.
        for (TQueuedAlarm& Queued : Read.Queue) {
            std::erase_if(Queued.Places, [this](const std::string& Key) {
                return std::none_of(Place_.Places.begin(), Place_.Places.end(),
                                    [&Key](const TAlarmPlace& P) { return P.Key == Key; });
            });
            if (!Queued.Places.empty()) {
                Queue_.push_back(std::move(Queued));
            }
        }
        // The file is written anew if an alarm was dropped because none of its places is left.
        Dirty_ = Queue_.size() != Read.Queue.size();
    }
    // Started last, as Run uses the queue filled above, which is done without the lock.
    Thread_ = std::thread([this] { Run(); });
}

TAlarmSender::~TAlarmSender() {
    {
        // Set before Abort, so that Run finds it when the broken-off send returns and does not
        // count that as a failure of the place.
        const std::lock_guard Lock(Mutex_);
        Stopping_ = true;
    }
    Place_.Delivery.Abort();
    Changed_.notify_all();
    Thread_.join();
}

// The alarm needs its id by now: Sent finds it in the queue by that, and the file's reader leaves
// out alarms without one.
void TAlarmSender::Raise(TAlarm Alarm) {
    TQueuedAlarm Queued{std::move(Alarm), {}};
    for (const TAlarmPlace& Place : Place_.Places) {
        Queued.Places.push_back(Place.Key);
    }
    {
        const std::lock_guard Lock(Mutex_);
        Queue_.push_back(std::move(Queued));
        Dirty_ = true;
        Settled_ = false;
    }
    Changed_.notify_all();
}

bool TAlarmSender::WaitSettled(std::chrono::milliseconds Wait) {
    std::unique_lock Lock(Mutex_);
    // Settled means nothing is due now, not that all is sent: an alarm waiting for a retry counts
    // as settled. Running out of time gives false.
    return Changed_.wait_for(Lock, Wait, [this] { return Settled_ && !Dirty_; });
}

int64_t TAlarmSender::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - Begun_).count();
}

void TAlarmSender::Run() {
    std::unique_lock Lock(Mutex_);
    while (!Stopping_) {
        std::vector<TAlarmOutcome> Told;
        if (Dirty_) {
            // Written before anything is sent: an alarm is on the disk before it can be lost.
            const std::string Text = AlarmQueueText(Queue_);
            // Cleared before the lock is let go, so an alarm raised during the write sets it again
            // and gets a write of its own.
            Dirty_ = false;
            Lock.unlock();
            const std::string Failure = ReplaceFileContents(Place_.QueuePath, Text);
            Lock.lock();
            // Told once per run of failures. Dirty_ stays false after a failure, so sending goes
            // on and the next change tries the file again.
            if (!Failure.empty() && !FileFailing_) {
                Told.push_back({reAlarmFailed,
                                "The alarm queue " + Place_.QueuePath + " cannot be written: " +
                                    Failure + "; its alarms are sent all the same",
                                std::nullopt});
            }
            FileFailing_ = !Failure.empty();
        } else if (std::optional<TTry> Try = NextDue(NowMs(), Told)) {
            // A retry whose wait is over is work again.
            Settled_ = false;
            Lock.unlock();
            const std::string Failure = Place_.Delivery.Send(Place_.Places[Try->Place], Try->Alarm);
            Lock.lock();
            // The outcome is dropped on stopping. The alarm stays in the file, so one that did
            // arrive may be sent again after a restart, with the same id.
            if (Stopping_) {
                break;
            }
            Sent(*Try, Failure, NowMs(), Told);
        } else if (Told.empty()) {
            Settled_ = true;
            // Wakes WaitSettled. The lock is held from the check of Stopping_ until the wait lets
            // it go, so no raise or stop can slip in between unnoticed.
            Changed_.notify_all();
            if (const std::optional<int64_t> Wake = NextWakeMs()) {
                Changed_.wait_until(Lock, Begun_ + std::chrono::milliseconds(*Wake));
            } else {
                Changed_.wait(Lock);
            }
            continue;
        }
        if (!Told.empty()) {
            // Called without the lock, so a slow listener does not hold up Raise.
            Lock.unlock();
            for (TAlarmOutcome& Outcome : Told) {
                Place_.Told(std::move(Outcome));
            }
            Lock.lock();
        }
    }
}

std::optional<TAlarmSender::TTry> TAlarmSender::NextDue(int64_t NowMs,
                                                        std::vector<TAlarmOutcome>& Told) {
    const TLocalTime Now = Place_.Clock.Now();
    const size_t Before = Queue_.size();
    // Age is judged by the local clock, not by the monotonic time of the retries, as it must hold
    // across restarts.
    std::erase_if(Queue_, [&](const TQueuedAlarm& Queued) {
        if (!AlarmTooOld(Queued.Alarm.Raised, Now)) {
            return false;
        }
        Told.push_back(
            {reAlarmFailed,
             Described(Queued.Alarm) + " given up: not sent within 2 days of its raising",
             std::nullopt});
        return true;
    });
    Dirty_ = Dirty_ || Queue_.size() != Before;
    // Alarms given up must leave the file first; Run writes it on its next pass and then asks
    // again.
    if (Dirty_) {
        return std::nullopt;
    }
    // Places go in the order of the settings, each with its oldest alarm first. One that waits
    // after a failure is skipped, so it does not hold up the others.
    for (size_t Place = 0; Place < Place_.Places.size(); ++Place) {
        if (!Retries_[Place].Due(NowMs)) {
            continue;
        }
        const std::string& Key = Place_.Places[Place].Key;
        for (const TQueuedAlarm& Queued : Queue_) {
            if (std::find(Queued.Places.begin(), Queued.Places.end(), Key) != Queued.Places.end()) {
                return TTry{Place, Queued.Alarm};
            }
        }
    }
    return std::nullopt;
}

void TAlarmSender::Sent(const TTry& Try, const std::string& Failure, int64_t NowMs,
                        std::vector<TAlarmOutcome>& Told) {
    const TAlarmPlace& Place = Place_.Places[Try.Place];
    if (!Failure.empty()) {
        // Later failures of the same outage only lengthen the wait; the alarm keeps its place in
        // the queue.
        if (Retries_[Try.Place].Failed(NowMs)) {
            Told.push_back({reAlarmFailed,
                            Described(Try.Alarm) + " to " + Place.Where + ": " + Failure +
                                "; kept to send again",
                            Try.Place});
        }
        return;
    }
    Retries_[Try.Place].Worked();
    Told.push_back({reAlarmSent, Described(Try.Alarm) + " to " + Place.Where, Try.Place});
    // Looked up afresh by id, as Raise may have added to the queue during the send.
    const auto Queued = std::find_if(Queue_.begin(), Queue_.end(), [&](const TQueuedAlarm& Q) {
        return Q.Alarm.Id == Try.Alarm.Id;
    });
    if (Queued != Queue_.end()) {
        std::erase(Queued->Places, Place.Key);
        if (Queued->Places.empty()) {
            Queue_.erase(Queued);
        }
        Dirty_ = true;
    }
}

std::optional<int64_t> TAlarmSender::NextWakeMs() const {
    std::optional<int64_t> Wake;
    for (size_t Place = 0; Place < Place_.Places.size(); ++Place) {
        const std::string& Key = Place_.Places[Place].Key;
        const bool Waiting = std::any_of(Queue_.begin(), Queue_.end(), [&](const TQueuedAlarm& Q) {
            return std::find(Q.Places.begin(), Q.Places.end(), Key) != Q.Places.end();
        });
        if (Waiting) {
            // INT64_MAX merely stands in for "none yet", so the first waiting place sets the time
            // and later ones can only make it earlier. Places with nothing queued are left out, or
            // the thread would wake for no work.
            Wake = std::min(Wake.value_or(INT64_MAX), Retries_[Place].NextTryMs());
        }
    }
    return Wake;
}

}  // namespace quillon
