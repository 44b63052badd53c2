#pragma once

// The rules of the entry fields: how each text is judged, what value it gives, the colours of
// a verdict and the normal texts a field is rewritten to when it is left.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Colors.h"
#include "support/TheseUtils.h"

namespace quillon {

// Backgrounds of the verdicts accepted, adjusted, rejected, then their text colours.
constexpr std::array<TColor, 6> EditColors = {clWindow,     clYellow, clMaroon,
                                              clWindowText, clBlack,  clWhite};

struct TFieldColors {
    TColor Background = 0;
    TColor Text = 0;
};
TFieldColors FieldColors(TVerdict verdict);

// A verdict and, unless the text was rejected, the value to apply.
template <typename T>
struct TJudged {
    TVerdict Verdict = vdRejected;
    T Value{};
};

// A time text: a trailing lower-case "s" dropped, the rest read as h:m:s. A total past the
// 32-bit range is rejected.
TJudged<int32_t> ReadTimeText(const std::string& text);

// The cycle: always above the latest opening second of the plan (relay 0's Off).
TJudged<int32_t> JudgeCycle(const std::string& text, int32_t latestOff);

// The overall time: never below the cycle; equal to it is fine.
TJudged<int32_t> JudgeOverall(const std::string& text, int32_t repeatCycleSecs);

// Cycles per log row, 1..100.
TJudged<int32_t> JudgeLogDivisor(const std::string& text);

// Relays in use, 1..psmax; accepted only when the text is the count in plain decimal.
TJudged<int32_t> JudgeRelayCount(const std::string& text, int32_t psmax);

// The counts the relay buttons go to, wrapping round at the ends.
int32_t NextRelayCount(int32_t psCount, int32_t psmax);
int32_t PreviousRelayCount(int32_t psCount, int32_t psmax);

// A decimal number with "." as its point, whatever the locale: optional blanks, an optional
// sign, digits with an optional point and fraction, an optional exponent, optional blanks.
// Leaves value untouched and gives false for anything else, or a number past a double's range.
bool StrictStrToFloat(const std::string& text, double& value);

enum TVoltKind : uint8_t { vkTarget = 0, vkTolerance = 1 };

// What a voltage field's tag says: kind = tag div 256, relay = tag mod 256.
struct TVoltageField {
    TVoltKind Kind = vkTarget;
    int32_t Relay = 0;
};
// None for a tag that names no voltage field, or a relay at or above psmax.
std::optional<TVoltageField> VoltageFieldOf(int32_t tag, int32_t psmax);

// A target within -30..30 V, a tolerance within 0.01..30 V; accepted when the text is the
// number's normal text. The value is the number as typed, not rounded.
TJudged<double> JudgeVoltage(const std::string& text, TVoltKind kind);

// The normal texts: times as h:mm:ss, voltages with at most two decimals.
std::string NormalTimeText(int32_t secs);
std::string NormalVoltageText(double volts);

// The customer and reference texts keep their first 15 characters (not bytes: a character
// is never cut in half).
std::string LimitedText(const std::string& text);

// "Cycle" for a row every cycle, otherwise "Cycles".
std::string LogCycleCaption(int32_t logDivisor);

}  // namespace quillon
