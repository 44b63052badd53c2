#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// Rounds to the next whole number away from zero: 2.1 -> 3, -2.1 -> -3.
int32_t RoundAway(double x);

// 1-based position of the last ch among the first limit characters of s; 0 when none.
int32_t LastCharPos(char ch, const std::string& s, int32_t limit);

// Seconds as text. Mode 0: shortest form (s, m:ss, h:mm:ss); mode 1: the same with a
// trailing "s" on a bare seconds count; mode 2: always h:mm:ss.
std::string SecsToStr(int32_t secs, uint8_t mode);

// Splits "h:m:s" from the right. Verdict 0 as typed, 1 usable but not in normal form,
// 2 unusable. h, m and s are always written.
uint8_t ParseHMS(const std::string& text, int32_t& h, int32_t& m, int32_t& s);

// x with at most `decimals` decimals, halves to even, trailing zeros dropped, "." as point.
std::string FloatToDecStr(int32_t decimals, double x);

// Optional leading blanks, optional sign, decimal digits (or hex after "$" or "0x") to the
// end, within the 32-bit signed range. Leaves value untouched on failure.
bool StrictStrToInt(const std::string& text, int32_t& value);

}  // namespace quillon
