/*
 * Judges what is typed into the entry fields and turns it into values. Each Judge function parses
 * its text first and returns the default TJudged, which is a rejection, when that fails; otherwise
 * it checks the value against its limits and reports whether the text stands or was adjusted. The
 * functions share no state, so limits such as the latest Off or the cycle come in as arguments and
 * must be current at the call.
 */
#include "ui/EntryFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "model/TestPlan.h"

namespace quillon {

namespace {

constexpr int32_t kFewestLogCycles = 1;
constexpr int32_t kMostLogCycles = 100;
constexpr double kMostVolts = 30.0;
constexpr double kLeastTolerance = 0.01;
constexpr int32_t kTagsPerKind = 256;

// Limits a 64-bit result to the int32_t range instead of letting the cast wrap it.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips a run of digits from i; true when there was at least one.
bool SkipDigits(const std::string& text, size_t& i, size_t end) {
    const size_t start = i;
    while (i < end && IsDigit(text[i])) {
        ++i;
    }
    return i > start;
}

}  // namespace

TFieldColors FieldColors(TVerdict verdict) {
    // The text colours start at index 3, so a verdict must number 0 to 2: verdict 1 gives clYellow
    // from index 1 and clBlack from index 4.
    return {EditColors[verdict], EditColors[verdict + 3]};
}

TJudged<int32_t> ReadTimeText(const std::string& text) {
    std::string hms = text;
    if (!hms.empty() && hms.back() == 's') {
        hms.pop_back();
    }
    int32_t h = 0;
    int32_t m = 0;
    int32_t s = 0;
    const TVerdict verdict = ParseHMS(hms, h, m, s);
    if (verdict == vdRejected) {
        return {};
    }
    // Hours are not limited, so the total is formed in 64 bits and checked.
    const int64_t total = (int64_t{h} * 60 + m) * 60 + s;
    // A total that saturating changes does not fit: 600000 hours make 2160000000 seconds, more
    // than 2147483647.
    if (total != Saturated(total)) {
        return {};
    }
    return {verdict, static_cast<int32_t>(total)};
}

TJudged<int32_t> JudgeCycle(const std::string& text, int32_t latestOff) {
    TJudged<int32_t> cycle = ReadTimeText(text);
    if (cycle.Verdict != vdRejected && cycle.Value <= latestOff) {
        // With latestOff 90, a text that reads as 90 seconds becomes 91, while 91 stands. The sum
        // is formed in 64 bits, so the largest latestOff yields itself instead of overflowing.
        cycle = {vdAdjusted, Saturated(int64_t{latestOff} + 1)};
    }
    return cycle;
}

TJudged<int32_t> JudgeOverall(const std::string& text, int32_t repeatCycleSecs) {
    TJudged<int32_t> overall = ReadTimeText(text);
    if (overall.Verdict != vdRejected && overall.Value < repeatCycleSecs) {
        overall = {vdAdjusted, repeatCycleSecs};
    }
    return overall;
}

TJudged<int32_t> JudgeLogDivisor(const std::string& text) {
    int32_t value = 0;
    if (!StrictStrToInt(text, value)) {
        return {};
    }
    const int32_t limited = std::clamp(value, kFewestLogCycles, kMostLogCycles);
    return {limited == value ? vdAccepted : vdAdjusted, limited};
}

TJudged<int32_t> JudgeRelayCount(const std::string& text, int32_t psmax) {
    int32_t value = 0;
    if (!StrictStrToInt(text, value)) {
        return {};
    }
    // The inner max keeps the bounds in order when psmax is 0 or less, since std::clamp is
    // undefined with a low bound above the high one.
    const int32_t count = std::clamp(value, 1, std::max(psmax, 1));
    return {text == std::to_string(count) ? vdAccepted : vdAdjusted, count};
}

int32_t NextRelayCount(int32_t psCount, int32_t psmax) {
    return psCount < psmax ? psCount + 1 : 1;
}

int32_t PreviousRelayCount(int32_t psCount, int32_t psmax) {
    return psCount > 1 ? psCount - 1 : psmax;
}

bool StrictStrToFloat(const std::string& text, double& value) {
    size_t i = 0;
    size_t end = text.size();
    while (i < end && text[i] == ' ') {
        ++i;
    }
    while (end > i && text[end - 1] == ' ') {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t number = i;
    bool digits = SkipDigits(text, i, end);
    if (i < end && text[i] == '.') {
        ++i;
        // SkipDigits stands first so that it runs even when digits came before the point; the
        // other way round, "1.5" would leave i on the 5 and be refused. Digits on one side are
        // enough: "5." and ".5" pass, "." does not.
        digits = SkipDigits(text, i, end) || digits;
    }
    if (!digits) {
        return false;
    }
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!SkipDigits(text, i, end)) {
            return false;
        }
    }
    // Whatever is left over refuses the whole text, such as the second number in "1 2".
    if (i != end) {
        return false;
    }
    // from_chars reads the checked text the same in every locale; it takes no leading sign.
    double read = 0;
    const auto [stop, error] = std::from_chars(text.data() + number, text.data() + end, read);
    // The syntax is already checked, so this mainly catches size: "1e999" does not fit a double.
    if (error != std::errc{} || stop != text.data() + end || !std::isfinite(read)) {
        return false;
    }
    value = negative ? -read : read;
    return true;
}

std::optional<TVoltageField> VoltageFieldOf(int32_t tag, int32_t psmax) {
    // Division rounds toward zero, so tag -3 would otherwise pass as kind 0 with relay -3, a
    // negative index.
    if (tag < 0) {
        return std::nullopt;
    }
    // Tag 258 splits into kind 1 and relay 2, the third tolerance field.
    const int32_t kind = tag / kTagsPerKind;
    const int32_t relay = tag % kTagsPerKind;
    if ((kind != vkTarget && kind != vkTolerance) || relay >= std::min(psmax, kRelayCount)) {
        return std::nullopt;
    }
    return TVoltageField{static_cast<TVoltKind>(kind), relay};
}

TJudged<double> JudgeVoltage(const std::string& text, TVoltKind kind) {
    double volts = 0;
    if (!StrictStrToFloat(text, volts)) {
        return {};
    }
    // A voltage out of range is rejected, not moved to the nearest limit as the counts are.
    const bool inRange = kind == vkTarget ? volts >= -kMostVolts && volts <= kMostVolts
                                          : volts >= kLeastTolerance && volts <= kMostVolts;
    if (!inRange) {
        return {};
    }
    // "1.234" has more decimals than its normal text, so it is adjusted, yet 1.234 is the value
    // handed back.
    return {text == NormalVoltageText(volts) ? vdAccepted : vdAdjusted, volts};
}

std::string NormalTimeText(int32_t secs) {
    return SecsToStr(secs, sfFull);
}

std::string NormalVoltageText(double volts) {
    return FloatToDecStr(2, volts);
}

std::string LimitedText(const std::string& text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes of UTF-8 (10xxxxxx) belong to the character before them.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            characters++ == kMaxTextLength) {
            // Here i is at the first byte of the character after the last one kept, so the cut
            // falls between characters.
            return text.substr(0, i);
        }
    }
    return text;
}

std::string LogCycleCaption(int32_t logDivisor) {
    return logDivisor == 1 ? "Cycle" : "Cycles";
}

}  // namespace quillon
