/*
 * Converts between numbers and the text people type or read: clock times, strict integers and
 * decimal numbers. ParseHMS cuts its text from the right with LastCharPos and converts the pieces
 * through ParseField and StrictStrToInt, while FloatToDecStr falls back on ExponentText for values
 * too large to write out. The functions share no state.
 */
#include "support/TheseUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quillon {

// The rounded value must fit in 32 bits, as the cast is undefined beyond that.
int32_t RoundAway(double x) {
    return static_cast<int32_t>(x >= 0 ? std::ceil(x) : std::floor(x));
}

int32_t LastCharPos(char ch, const std::string& s, int32_t limit) {
    // A limit past the end is cut to the length, so callers can pass the largest int32_t to search
    // everything. In "1:02:03" the last ':' is at 5, or at 2 with a limit of 4.
    int64_t i = std::min<int64_t>(limit, static_cast<int64_t>(s.size()));
    while (i >= 1 && s[static_cast<size_t>(i - 1)] != ch) {
        --i;
    }
    return static_cast<int32_t>(std::max<int64_t>(i, 0));
}

std::string SecsToStr(int32_t secs, TSecsForm mode) {
    std::string text = std::to_string(secs % 60);
    const int32_t minutes = secs / 60;
    if (minutes != 0 || mode == sfFull) {
        // Seconds get their leading zero only once minutes stand before them. 3725 gives "5", then
        // "05", "2:05", "02:05" and at last "1:02:05".
        if (text.size() < 2) {
            text.insert(0, "0");
        }
        text = std::to_string(minutes % 60) + ":" + text;
        const int32_t hours = minutes / 60;
        if (hours != 0 || mode == sfFull) {
            if (text.size() < 5) {
                text.insert(0, "0");
            }
            text = std::to_string(hours) + ":" + text;
        }
    } else if (mode == sfMarked) {
        // Reached only below one minute: 45 becomes "45s", but 65 stays "1:05".
        text += "s";
    }
    return text;
}

bool StrictStrToInt(const std::string& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    // The prefix comes after the sign, so "-$10" is -16. A prefix with no digits after it fails at
    // the length check below.
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) {
        return false;
    }
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        magnitude = magnitude * base + digit;
        // Stops long input before the 64-bit magnitude can overflow. The exact 32-bit range is
        // checked after the sign is applied, so that -2147483648 passes and 2147483648 fails.
        if (magnitude > int64_t{1} << 32) {
            return false;
        }
    }
    const int64_t result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int32_t>::min() ||
        result > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    value = static_cast<int32_t>(result);
    return true;
}

namespace {

// One field of ParseHMS; false when the text does not convert.
bool ParseField(const std::string& text, bool limited, int32_t& field, TVerdict& verdict) {
    if (text.empty()) {
        field = 0;
        // The verdict is only ever raised, so a later good field can't hide an earlier adjustment.
        verdict = std::max(verdict, vdAdjusted);
        return true;
    }
    if (!StrictStrToInt(text, field)) {
        return false;
    }
    // The value is kept as typed, not clamped: "1:75" gives m = 1 and s = 75 with vdAdjusted.
    if (field < 0 || (limited && field > 59)) {
        verdict = std::max(verdict, vdAdjusted);
    }
    return true;
}

}  // namespace

TVerdict ParseHMS(const std::string& text, int32_t& h, int32_t& m, int32_t& s) {
    constexpr int32_t kWhole = std::numeric_limits<int32_t>::max();
    TVerdict verdict = vdAccepted;
    h = m = s = 0;
    std::string rest = text;
    int32_t p = LastCharPos(':', rest, kWhole);
    // p is 1-based, so as a 0-based index it points just past the colon, and 0 takes the whole
    // text. "5:" leaves an empty seconds field, read as 0.
    if (!ParseField(rest.substr(static_cast<size_t>(p)), true, s, verdict)) {
        return vdRejected;
    }
    if (p == 0) {
        return verdict;
    }
    rest.resize(static_cast<size_t>(p - 1));
    p = LastCharPos(':', rest, kWhole);
    if (!ParseField(rest.substr(static_cast<size_t>(p)), true, m, verdict)) {
        return vdRejected;
    }
    if (p == 0) {
        return verdict;
    }
    rest.resize(static_cast<size_t>(p - 1));
    // Whatever is left belongs to the hours, so a third colon, as in "1:2:3:4", makes the
    // conversion fail. Seconds and minutes already read stay written on rejection.
    if (!ParseField(rest, false, h, verdict)) {
        return vdRejected;
    }
    return verdict;
}

namespace {

// Past this many decimals no double has a digit left to show; the cap keeps the scale finite.
constexpr int32_t kMostDecimals = 1100;

// The shortest text that reads back as x, in the E form a calculator shows: 1.5E20, 2E-7.
std::string ExponentText(double x) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                            std::chars_format::scientific);
    const std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    const size_t e = text.find('e');
    if (e == std::string::npos) {
        return text;
    }
    std::string exponent = text.substr(e + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    // Drops the plus sign and the padding zeros: "e-07" becomes "E-7". An exponent of "+00" is
    // erased whole and written as "0" below.
    exponent.erase(0, exponent.find_first_not_of("+-0"));
    return text.substr(0, e) + "E" + (negative ? "-" : "") + (exponent.empty() ? "0" : exponent);
}

}  // namespace

std::string FloatToDecStr(int32_t decimals, double x) {
    // A stored or measured value may be anything a double holds: name what is not a number.
    if (std::isnan(x)) {
        return "NaN";
    }
    if (std::isinf(x)) {
        return x < 0 ? "-INF" : "INF";
    }
    const bool negative = x < 0;
    if (negative) {
        x = -x;
    }
    const int32_t places = std::clamp(decimals, 0, kMostDecimals);
    long double scale = 1;
    for (int32_t i = 0; i < places; ++i) {
        scale *= 10;
    }
    // Formed and rounded in extended precision, halves to even, so 0.05 at one decimal
    // gives 0.1 as the original platform did.
    const long double product = std::nearbyintl(scale * static_cast<long double>(x));
    // Guards the cast to int64_t below. The negated comparison also sends a NaN product this way.
    if (!(product < 0x1p63L)) {
        // More digits than a whole number holds: the short E form instead.
        return (negative ? "-" : "") + ExponentText(x);
    }
    const std::string digits = std::to_string(static_cast<int64_t>(product));
    // The count of digits before the point. 12.5 at 2 places gives "1250" and k = 2, so "12" and
    // "50"; 0.05 at 3 places gives "50" and k = -1, so one zero goes in front and "050" is trimmed
    // to "05".
    const int64_t k = static_cast<int64_t>(digits.size()) - places;
    std::string integerPart;
    std::string fraction;
    if (k <= 0) {
        integerPart = "0";
        fraction = std::string(static_cast<size_t>(-k), '0') + digits;
    } else {
        integerPart = digits.substr(0, static_cast<size_t>(k));
        fraction = digits.substr(static_cast<size_t>(k));
    }
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    std::string result = fraction.empty() ? integerPart : integerPart + "." + fraction;
    return negative ? "-" + result : result;
}

}  // namespace quillon
