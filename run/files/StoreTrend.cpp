/*
 * Rebuilds a run's trend from its store. ReadStoreTrend hands ReadRunStore two callbacks: one
 * takes the head, whose plan in JSON gives the lanes, the other adds a second to the trend. Marks
 * and facts are put in once the read has returned. A fault in the plan or in the read leaves a
 * trend without lanes and a message in Fault.
 */
#include "run/files/StoreTrend.h"

#include "run/record/JsonTime.h"
#include "run/record/RunReport.h"
#include "store/RunStoreReader.h"

namespace quillon {

namespace {

// The kinds a store's mark can be read back as: one left out here would be lost from the trend,
// though StoreMarkWord has a word for it.
constexpr TTrendMarkKind kMarkKinds[] = {tmHalt, tmPause, tmResume, tmReset, tmDeviceError, tmEnd};

}  // namespace

const char* StoreMarkWord(TTrendMarkKind Kind) {
    switch (Kind) {
        case tmHalt:
            return "halt";
        case tmPause:
            return "pause";
        case tmResume:
            return "resume";
        case tmReset:
            return "reset";
        case tmDeviceError:
            return "device-error";
        case tmEnd:
            return "end";
    }
    return "";
}

TStoreTrend ReadStoreTrend(const std::string& Path, bool Recent,
                           std::shared_ptr<const TTrendArchive> Archive) {
    TStoreTrend Trend;
    // The lanes come from the plan, which is read before the seconds; those go straight into
    // the trend, never all into memory at once.
    std::array<TTrendSummary, kRelayCount> Summaries{};
    bool Begun = false;
    const auto Begin = [&](const TStoreHead& Head) {
        std::string Fault;
        const std::optional<TJson> Json = TJson::Parse(Head.Plan, Fault);
        if (Json) {
            Trend.Plan = ReadPlanFilePlan(*Json, Fault);
        }
        if (!Json || !Fault.empty()) {
            Trend.Fault = "its plan cannot be read: " + Fault;
            return;
        }
        std::vector<TTrendLane> Lanes;
        for (int32_t i = 0; i < Trend.Plan.PSCount; ++i) {
            const TPData& P = Trend.Plan.Plan[i];
            Lanes.push_back(TTrendLane{P.Name, P.Color, {TTrendBand{0, P.TarV, P.TolV}}});
        }
        Trend.Data.Begin(std::move(Lanes), Recent);
        Trend.Data.SetArchive(Archive);
        Trend.Started = ReadLocalTimeText(Head.Started);
    };
    TStoreRead Read = ReadRunStore(
        Path,
        [&](const TStoreHead& Head) {
            Begin(Head);
            Begun = Trend.Fault.empty();
            return Begun;
        },
        [&](const TStoreSecond& Second) {
            // Every relay is set anew each second, as Summaries is shared by all the calls and
            // would otherwise keep the second before.
            for (int32_t i = 0; i < kRelayCount; ++i) {
                const TStoreSummary& S = Second.Relays[i];
                Summaries[i] = TTrendSummary{S.Min, S.Max, S.Sum, static_cast<uint32_t>(S.Count)};
            }
            Trend.Data.AddSecond(Second.Second, Summaries);
        });
    // The read's own fault goes before the plan's. Begin without lanes takes the place of a trend
    // read in part.
    if (!Read.Fault.empty() || !Trend.Fault.empty()) {
        Trend.Fault = Read.Fault.empty() ? Trend.Fault : Read.Fault;
        Trend.Data.Begin({}, false);
        return Trend;
    }
    for (const TStoreMark& Mark : Read.Marks) {
        // A mark whose word matches none of the kinds is passed over.
        for (const TTrendMarkKind Kind : kMarkKinds) {
            if (Mark.Kind == StoreMarkWord(Kind)) {
                Trend.Data.Mark(Mark.Secs, Kind, Mark.Text);
            }
        }
    }
    Trend.Data.SetFacts(TTrendFacts{Trend.Plan.CustomerStr, Trend.Plan.RefNumStr, Trend.Started});
    Trend.Seconds = Read.Seconds;
    return Trend;
}

}  // namespace quillon
