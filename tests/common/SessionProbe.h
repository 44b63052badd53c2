#pragma once

#include "run/BenchSession.h"

namespace quillon {

// Reaches a session's state, so a test can arrange a case and read what the session did.
class TBenchSessionProbe {
  public:
    explicit TBenchSessionProbe(TBenchSession& session) : Session(session) {}

    TTestPlan& Plan() const { return Session.Plan_; }
    TBenchState& Bench() const { return Session.Bench_; }
    TRunState& Run() const { return Session.Run_; }
    float TickPeriod() const { return Session.TickPeriod_; }
    int64_t HalfSecondTicks() const { return Session.HalfSecondTicks_; }

  private:
    TBenchSession& Session;
};

}  // namespace quillon
