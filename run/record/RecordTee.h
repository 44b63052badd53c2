#pragma once

#include <initializer_list>
#include <vector>

#include "run/record/RunRecord.h"

namespace quillon {

// Hands every event of a run to several records: the files, and whoever else follows the run.
class TRecordTee final : public TRunRecord {
  public:
    TRecordTee(std::initializer_list<TRunRecord*> Records) : Records_(Records) {}

    void Record(const TRunEvent& Event) override {
        for (TRunRecord* Record : Records_) {
            Record->Record(Event);
        }
    }

  private:
    std::vector<TRunRecord*> Records_;
};

}  // namespace quillon
