#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/BenchWiring.h"

namespace quillon {

// The store's format name and version, in its meta table; a reader refuses others.
inline constexpr const char* kRunStoreFormat = "Quillon 6 run store";
inline constexpr int64_t kRunStoreVersion = 1;

// One relay's readings in one second, at full precision; nothing read while Count is 0.
struct TStoreSummary {
    double Min = 0;
    double Max = 0;
    double Sum = 0;
    int64_t Count = 0;
    bool operator==(const TStoreSummary&) const = default;
};

// A second of the run's time (whole seconds from its start) and each relay's readings in it.
struct TStoreSecond {
    int64_t Second = 0;
    std::array<TStoreSummary, kRelayCount> Relays{};
    bool operator==(const TStoreSecond&) const = default;
};

// A moment of the run: Kind a word ("halt", "pause", ...), Secs its run time, Text what
// happened.
struct TStoreMark {
    std::string Kind;
    double Secs = 0;
    std::string Text;
    bool operator==(const TStoreMark&) const = default;
};

// What a store says of its run: the plan (the plan file's JSON) and its start.
struct TStoreHead {
    std::string Plan;
    std::string Started;
    bool operator==(const TStoreHead&) const = default;
};

// What goes into the store in one transaction: a second's readings and the marks since.
struct TStoreBatch {
    std::vector<TStoreSecond> Seconds;
    std::vector<TStoreMark> Marks;
};

}  // namespace quillon
