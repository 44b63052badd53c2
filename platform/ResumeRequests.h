#pragma once

namespace quillon {

// A request from outside that a halted run go on: SIGUSR1 on Linux, caught for the life of the
// object and handed on through a descriptor the event loop watches. One object at a time.
class TResumeRequests {
  public:
    TResumeRequests();
    ~TResumeRequests();
    TResumeRequests(const TResumeRequests&) = delete;
    TResumeRequests& operator=(const TResumeRequests&) = delete;

    // Readable once a request has come; -1 on a system that brings none this way.
    int Descriptor() const { return Read_; }
    // Whether a request came since the last call; takes it.
    bool Take();

  private:
    int Read_ = -1;
    int Write_ = -1;
};

}  // namespace quillon
