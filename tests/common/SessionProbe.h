#pragma once

#include "run/BenchSession.h"

namespace quillon {

// Reaches a session's state, so a test can arrange a case and read what the session did.
class TBenchSessionProbe {
  public:
    explicit TBenchSessionProbe(TBenchSession& session) : Session_(session) {}

    TTestPlan& Plan() const { return Session_.Plan_; }
    TBenchState& Bench() const { return Session_.Bench_; }
    TRunState& Run() const { return Session_.Run_; }
    float TickPeriod() const { return Session_.TickPeriod_; }
    int64_t HalfSecondTicks() const { return Session_.HalfSecondTicks_; }

  private:
    TBenchSession& Session_;
};

}  // namespace quillon
