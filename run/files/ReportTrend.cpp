#include "run/files/ReportTrend.h"

#include <atomic>
#include <filesystem>
#include <limits>
#include <memory>

#include "run/files/StoreArchive.h"
#include "run/files/StoreTrend.h"
#include "support/Sha256.h"

namespace quillon {

namespace {

// Why the store named by File cannot be drawn from; then Trend is left as it was.
std::string ReadStore(const TReportedFile& File, const std::string& Folder, TStatsTrend& Trend) {
    const std::string Path = (std::filesystem::path(Folder) / File.Name).string();
    std::error_code Error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(Path, Error))) {
        return "missing";
    }
    const std::optional<TFileDigest> Digest = FileDigest(Path);
    if (!Digest || Digest->Bytes != File.Bytes || Digest->Sha256 != File.Sha256) {
        return "changed since the report";
    }
    // Its older seconds stay in the store: a long run's plots are drawn from memory's coarser
    // levels, and the trend's memory stays flat.
    TStoreTrend Store = ReadStoreTrend(
        Path, false,
        std::make_shared<TStoreArchive>(
            Path, std::make_shared<std::atomic<int64_t>>(std::numeric_limits<int64_t>::max())));
    if (!Store.Fault.empty()) {
        return Store.Fault;
    }
    Trend.Data = std::move(Store.Data);
    Trend.Rows = Store.Seconds;
    Trend.EndSecs = Trend.Data.EndSecs();
    return {};
}

}  // namespace

TReportTrend ReadReportTrend(const TRunReport& Report, const std::string& Folder) {
    TReportTrend Read;
    for (const TReportedFile& File : Report.Files) {
        if (File.Kind != "Store") {
            continue;
        }
        Read.StoreFault = ReadStore(File, Folder, Read.Trend);
        if (Read.StoreFault.empty()) {
            Read.FromStore = true;
            return Read;
        }
        Read.StoreFault = File.Name + ": " + Read.StoreFault;
    }
    Read.Trend = ReadStatsTrend(Report, Folder);
    return Read;
}

}  // namespace quillon
