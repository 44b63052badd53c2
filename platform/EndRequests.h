#pragma once

#include <optional>
#include <string>

namespace quillon {

// A request that the program end: why, and whether it comes from the machine or the session
// going away (a shutdown, a logout, a service stopped, the terminal gone), after which a run
// is to go on at the next start, rather than from the operator at the terminal (Ctrl-C).
struct TEndRequest {
    std::string Reason;
    bool Interrupts = false;
};

// The system's requests that the program end, as the end of a run must hear them: on Linux
// SIGTERM (a shutdown, a logout, a kill), SIGINT (Ctrl-C) and SIGHUP (the terminal gone). They
// are caught for the life of the object and handed on through a descriptor the event loop
// watches, so that the program ends as closing its window does. One object at a time.
class TEndRequests {
  public:
    TEndRequests();
    ~TEndRequests();
    TEndRequests(const TEndRequests&) = delete;
    TEndRequests& operator=(const TEndRequests&) = delete;

    // Readable once a request has come; -1 on a system that brings none this way, where Take
    // is polled instead (a Windows console's Ctrl-C).
    int Descriptor() const { return Read_; }
    // The request that came, with the reason the program ends: "SIGTERM (a shutdown, a logout
    // or a kill)". None when there is none.
    std::optional<TEndRequest> Take();

  private:
    int Read_ = -1;
    int Write_ = -1;
};

// The end of the system's session as its window program hears it, from one message of the
// system's event loop: the reason when Message is the end of the session; none otherwise, and
// on systems where a session's end comes as a signal.
std::optional<std::string> SessionEndOf(const void* Message);

}  // namespace quillon
