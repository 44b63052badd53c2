/*
 * Names a run's store and writes it from rows queued by another thread. Hand puts a store row into
 * Handed_ under the mutex, and each Append takes one out and opens, writes or closes the store as
 * it says; the store's state belongs to the writer's thread and goes without a lock. BeginUse must
 * set the name before an opening row is taken, and a batch needs an open store.
 */
#include "run/files/StoreFile.h"

#include <cstdio>
#include <filesystem>

namespace quillon {

namespace {

std::string RunStoreStem(const TLocalTime& Started) {
    char Stem[64];
    std::snprintf(Stem, sizeof Stem, "Run %.4d.%.2d.%.2d %.2d.%.2d.%.2d", Started.Year,
                  Started.Month, Started.Day, Started.Hour, Started.Minute, Started.Second);
    return Stem;
}

}  // namespace

std::string RunStoreName(const TLocalTime& Started) {
    return RunStoreStem(Started) + ".sqlite";
}

std::string FreeRunStoreName(const std::string& Folder, const TLocalTime& Started) {
    const std::string Stem = RunStoreStem(Started);
    std::error_code Error;
    // A lookup that fails counts as a free name, since exists then returns false, and ends the
    // loop.
    for (int Suffix = 0;; ++Suffix) {
        const std::string Name =
            Stem + (Suffix == 0 ? "" : "_" + std::to_string(Suffix)) + ".sqlite";
        if (!std::filesystem::exists(std::filesystem::path(Folder) / Name, Error)) {
            return Name;
        }
    }
}

TStoreFile::TStoreFile(std::string Folder) : Folder_(std::move(Folder)) {}

void TStoreFile::Hand(TStoreRow Row) {
    const std::lock_guard Lock(Mutex_);
    Handed_.push_back(std::move(Row));
}

std::string TStoreFile::PathOf(const std::string& Name) const {
    return (std::filesystem::path(Folder_) / Name).string();
}

void TStoreFile::BeginUse(const std::string& Name) {
    Store_.reset();
    Held_.reset();
    Failed_ = false;
    Name_ = Name;
}

std::string TStoreFile::Used() const {
    std::error_code Error;
    return !Name_.empty() && std::filesystem::is_regular_file(PathOf(Name_), Error) ? Name_
                                                                                    : std::string();
}

// Gives the store up: Failed_ makes each later Append return without a report until BeginUse
// clears it, so the fault is told once.
TRowOutcome TStoreFile::Failed(const std::string& What, const std::string& Why) {
    Store_.reset();
    Failed_ = true;
    return {false, TFileReport{"Store error: " + What + " " + Name_,
                               "Store error: " + What + " " + PathOf(Name_) + ": " + Why +
                                   "; the run goes on with its trend in memory"}};
}

TRowOutcome TStoreFile::Append(const TLocalTime&, const std::string&) {
    TStoreRow Row;
    {
        // The lock covers only the taking of the row, so a slow write to the store does not hold
        // up Hand on the run's thread.
        const std::lock_guard Lock(Mutex_);
        if (Handed_.empty()) {
            return {true, std::nullopt};
        }
        Row = std::move(Handed_.front());
        Handed_.pop_front();
    }
    // The row is already off the queue, so a store given up or without a name does not let the
    // queue grow.
    if (Failed_ || Name_.empty()) {
        return {false, std::nullopt};
    }
    std::string Fault;
    switch (Row.What) {
        case TStoreRow::srOpen:
            Store_ = TRunStoreWriter::Open(PathOf(Name_), Row.Head, Fault);
            if (!Store_) {
                return Failed("cannot open", Fault);
            }
            Held_ = Row.Held;
            break;
        case TStoreRow::srBatch:
            if (!Store_) {
                return {false, std::nullopt};
            }
            if (Fault = Store_->Write(Row.Batch); !Fault.empty()) {
                return Failed("cannot write", Fault);
            }
            // Told only after the write has succeeded, so that the trend's archive does not count
            // on seconds still unwritten. The batch's seconds must be in rising order: a last one
            // of 120 gives 121.
            if (Held_ && !Row.Batch.Seconds.empty()) {
                Held_->store(Row.Batch.Seconds.back().Second + 1);
            }
            break;
        case TStoreRow::srClose:
            if (Store_) {
                Fault = Store_->Close();
                Store_.reset();
                if (!Fault.empty()) {
                    return Failed("cannot close", Fault);
                }
            }
            break;
    }
    return {true, std::nullopt};
}

}  // namespace quillon
