#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// Rounds to the next whole number away from zero: 2.1 -> 3, -2.1 -> -3.
int32_t RoundAway(double x);

// 1-based position of the last ch among the first limit characters of s; 0 when none.
int32_t LastCharPos(char ch, const std::string& s, int32_t limit);

// The forms of SecsToStr: the shortest (s, m:ss, h:mm:ss); the same with a trailing "s" on a
// bare seconds count; always h:mm:ss.
enum TSecsForm : uint8_t { sfShortest = 0, sfMarked = 1, sfFull = 2 };

// How a typed text was taken: as typed; usable but adjusted or not in its normal form;
// rejected.
enum TVerdict : uint8_t { vdAccepted = 0, vdAdjusted = 1, vdRejected = 2 };

std::string SecsToStr(int32_t secs, TSecsForm mode);

// Splits "h:m:s" from the right. h, m and s are always written.
TVerdict ParseHMS(const std::string& text, int32_t& h, int32_t& m, int32_t& s);

// x with at most `decimals` decimals, halves to even, trailing zeros dropped, "." as point.
// Every double has a text: "NaN", "INF" and "-INF" for what is not a finite number, and the
// shortest E form (1.5E20) when the rounded digits would pass 2^63.
std::string FloatToDecStr(int32_t decimals, double x);

// Optional leading blanks, optional sign, decimal digits (or hex after "$" or "0x") to the
// end, within the 32-bit signed range. Leaves value untouched on failure.
bool StrictStrToInt(const std::string& text, int32_t& value);

}  // namespace quillon
