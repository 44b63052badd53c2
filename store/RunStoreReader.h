#pragma once

#include <functional>
#include <string>
#include <vector>

#include "store/RunStore.h"

namespace quillon {

// What a store holds but its seconds, which go to the reader one by one. Fault says why the
// store was refused: no run store, another version, damaged or cut short; then what was read
// before the fault is not to be trusted.
struct TStoreRead {
    TStoreHead Head;
    std::vector<TStoreMark> Marks;
    int64_t Seconds = 0;
    std::string Fault;
};

// Reads the store at Path: its head, first to Head, which may refuse it (false), its marks in
// the order they were written, and each of its seconds, the earliest first, to EachSecond.
// Nothing is written to the file.
TStoreRead ReadRunStore(const std::string& Path, const std::function<bool(const TStoreHead&)>& Head,
                        const std::function<void(const TStoreSecond&)>& EachSecond);

// Reads the store's seconds from First to Last, Width 1, or summed by 16 (Width 16, First and
// Last then counting 16 s buckets, as the rows' Second), the earliest first, to Each; a store
// being written reads up to its last batch. The file is opened for the read alone, so a writer
// closing it is never kept waiting long. Empty when done, else why not.
std::string ReadStoreSeconds(const std::string& Path, int32_t Width, int64_t First, int64_t Last,
                             const std::function<void(const TStoreSecond&)>& Each);

}  // namespace quillon
