#pragma once

#include "run/RunRecord.h"

namespace quillon {

// Hands every event of a run to two records: the files, and whoever else follows the run.
class TRecordTee final : public TRunRecord {
  public:
    TRecordTee(TRunRecord& First, TRunRecord& Second) : First_(First), Second_(Second) {}

    void Record(const TRunEvent& Event) override {
        First_.Record(Event);
        Second_.Record(Event);
    }

  private:
    TRunRecord& First_;
    TRunRecord& Second_;
};

}  // namespace quillon
