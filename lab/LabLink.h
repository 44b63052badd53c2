#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lab/LabCommand.h"
#include "lab/LabMessages.h"
#include "lab/LabOutbox.h"
#include "lab/LabSettings.h"
#include "lab/MqttLink.h"
#include "platform/LocalClock.h"
#include "platform/Timer.h"
#include "run/BenchSession.h"
#include "run/RunWatch.h"

namespace quillon {

// How long a program's end waits for the link to send what waits and say it is offline.
inline constexpr std::chrono::milliseconds kLabCloseWait{2000};

// What a program does when the lab asks: what its own operator's pause and end do.
class TLabCommands {
  public:
    virtual void Pause() = 0;
    virtual void End(const std::string& By) = 0;

  protected:
    ~TLabCommands() = default;
};

struct TLabLinkServices {
    const TLocalClock& Clock;
    TTimerFactory MakeTimer;
    // Runs a call on the session's thread once that is free, from any thread.
    std::function<void(std::function<void()>)> CallSoon;
};

// The bench on the lab's broker: its status (retained, once a second during a run and at each
// change), each second's readings, each event as the events file gets it, the report of each
// run, and the guarded commands. It hears the session on the session's thread and hands the
// messages to the link's own thread, which never holds up the run; the link's news come back
// to the session's thread.
class TLabLink final : public TRunWatch {
  public:
    TLabLink(TLabSettings Settings, TLabBench Bench, TLabLinkServices Services);
    ~TLabLink();
    TLabLink(const TLabLink&) = delete;
    TLabLink& operator=(const TLabLink&) = delete;

    // The session the link tells of and who carries out the lab's commands: it connects.
    void Attach(TBenchSession& Session, TLabCommands& Commands);
    // Says the bench is offline and closes, sending what waits for at most Wait.
    void Close(std::chrono::milliseconds Wait);
    // The link's state in a word or two, for a status line: "lab: on", "lab: lost", ...
    std::string StateWords() const;

    // TRunWatch
    void LogRow(const TLogRow&, const TRunState&) override {}
    void Event(const TRunEvent& Event) override;

  private:
    TLabState State() const;
    void EverySecond();
    // The status when it changed, or Always.
    void PutStatus(bool Always);
    void PutReadings();
    void PutReport(const std::string& Detail);
    void LinkState(bool Up, const std::string& Why);
    void Command(const std::string& Payload);
    // Runs Call on the session's thread while the link is there.
    void OnSessionThread(std::function<void()> Call);

    const TLabSettings Settings_;
    const TLabBench Bench_;
    TLabLinkServices Services_;
    TBenchSession* Session_ = nullptr;
    TLabCommands* Commands_ = nullptr;
    TLabOutbox Outbox_;
    std::unique_ptr<TMqttLink> Link_;
    std::unique_ptr<TTimer> Second_;
    // The link's calls to the session's thread look at it: none run once the link is gone.
    std::shared_ptr<bool> Alive_ = std::make_shared<bool>(true);
    TJson LastEvent_;
    std::string LastStatus_;  // without its time, to tell a change
    double LastReadingsSecs_ = -1;
    bool Lost_ = false;
    bool Up_ = false;
    uint64_t EventsDropped_ = 0;
};

// The lab link [LAB] of the INI file asks for; none when it names no broker, or when it cannot
// be taken, which Fault then says. The bench's name defaults to the host's.
std::unique_ptr<TLabLink> LabLinkFromIni(const std::vector<TIniEntry>& Ini,
                                         const std::string& Folder, TLabBench Bench,
                                         TLabLinkServices Services, std::string& Fault);

}  // namespace quillon
