#pragma once

#include <string>

#include "lab/LabLink.h"
#include "run/BenchSession.h"

namespace quillon {

// The lab's pause and end for the window's session: what its Pause and End buttons do.
class TSessionCommands final : public TLabCommands {
  public:
    explicit TSessionCommands(TBenchSession& Session) : Session_(Session) {}
    void Pause() override { Session_.Pause(); }
    void End(const std::string&) override { Session_.End(); }

  private:
    TBenchSession& Session_;
};

}  // namespace quillon
