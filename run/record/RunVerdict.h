#pragma once

#include <cstdint>
#include <string>

#include "run/record/RunReport.h"

namespace quillon {

enum TRunVerdictKind : uint8_t { rvPass, rvFail, rvIncomplete };

// "PASS", "FAIL", "INCOMPLETE": the report's word for it.
const char* VerdictWord(TRunVerdictKind Kind);

struct TRunVerdict {
    TRunVerdictKind Kind = rvPass;
    std::string Reason;  // in words, every cause of a FAIL named
};

// What a run's report says of it. PASS: ended by its overall time, never halted, every relay's
// readings within TarV -/+ TolV and every relay word on the board. FAIL: any halt, even one
// resumed from, a relay out of its band, or a relay word the board never got. INCOMPLETE: ended
// early by the operator, or discarded after an interruption. FAIL wins over INCOMPLETE.
TRunVerdict RunVerdict(const TRunReport& Report);

}  // namespace quillon
