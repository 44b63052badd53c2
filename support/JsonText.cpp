/*
 * Reads and writes JSON text for TJson. Parsing is a recursive descent over one string: ParseValue
 * looks at the next character and hands over to the parser for that kind, and arrays and objects
 * call back to it one level deeper. The parsers share the position At_ and the first error
 * recorded; a failure travels up as an empty optional until Document adds the line and column.
 * Writing walks the finished tree, each value appending itself to one output string, with its
 * level deciding the indentation.
 */
#include "support/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quillon {

namespace {

// Deeper nesting than any file of ours has is a damaged or hostile file, not a reason to run
// out of stack.
constexpr int kMostLevels = 64;

void Indent(std::string& Out, int Level) {
    Out.append(static_cast<size_t>(Level) * 2, ' ');
}

void WriteString(std::string& Out, const std::string& Text) {
    Out += '"';
    for (const char Ch : Text) {
        switch (Ch) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\r':
                Out += "\\r";
                break;
            case '\t':
                Out += "\\t";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there, pass for a control character and be escaped. With it, bytes from
                // 0x80 up go out unchanged.
                if (static_cast<unsigned char>(Ch) < 0x20) {
                    char Escaped[8];
                    std::snprintf(Escaped, sizeof Escaped, "\\u%04x", static_cast<unsigned>(Ch));
                    Out += Escaped;
                } else {
                    Out += Ch;
                }
        }
    }
    Out += '"';
}

void WriteNumber(std::string& Out, double Value) {
    // JSON has no words for what is not a finite number.
    if (!std::isfinite(Value)) {
        // Such a number reads back as jkNull, whose AsNumber is 0.
        Out += "null";
        return;
    }
    char Text[32];
    // Without a format, to_chars gives the shortest text that reads back to the same double,
    // whatever the locale: 3.0 becomes 3. The longest such text has 24 characters, so the buffer
    // suffices. No terminating zero is written, hence the append up to ptr.
    const std::to_chars_result Written = std::to_chars(Text, Text + sizeof Text, Value);
    Out.append(Text, Written.ptr);
}

// The UTF-8 bytes of a code point.
void AppendUtf8(std::string& Out, uint32_t Code) {
    // The lead byte holds the top bits and each following byte six more: 0xE9 becomes C3 A9,
    // 0x20AC becomes E2 82 AC, and 0x1F600 becomes F0 9F 98 80.
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// Serves one Document call, since At_ and Error_ are not reset. It holds the text by reference, so
// the text must outlive it.
class TParser {
  public:
    explicit TParser(const std::string& Text) : Text_(Text) {}

    // Only blanks may follow the value: "1 2" fails at column 3. Error is written on failure
    // alone.
    std::optional<TJson> Document(std::string& Error) {
        std::optional<TJson> Value = ParseValue(0);
        if (Value) {
            SkipBlanks();
            if (At_ < Text_.size()) {
                Fail("text after the value");
                Value.reset();
            }
        }
        if (!Value) {
            Error = Where() + ": " + Error_;
        }
        return Value;
    }

  private:
    std::optional<TJson> ParseValue(int Level) {
        // The outermost value is level 0, so a value inside 64 brackets is still read and one
        // inside 65 is refused. The check comes before any reading, which is what bounds the
        // recursion.
        if (Level > kMostLevels) {
            return Fail("nested deeper than " + std::to_string(kMostLevels) + " levels");
        }
        SkipBlanks();
        if (At_ >= Text_.size()) {
            return Fail("the text ends where a value should be");
        }
        const char Ch = Text_[At_];
        if (Ch == '{') {
            return ParseObject(Level);
        }
        if (Ch == '[') {
            return ParseArray(Level);
        }
        if (Ch == '"') {
            std::optional<std::string> String = ParseString();
            return String ? std::optional<TJson>(TJson(std::move(*String))) : std::nullopt;
        }
        if (Ch == '-' || (Ch >= '0' && Ch <= '9')) {
            return ParseNumber();
        }
        // Only the word's own letters are compared; in "truex" the x is left over, and whoever
        // reads on rejects it.
        if (TakeWord("true")) {
            return TJson(true);
        }
        if (TakeWord("false")) {
            return TJson(false);
        }
        if (TakeWord("null")) {
            return TJson();
        }
        return Fail(std::string("unexpected '") + Ch + "'");
    }

    std::optional<TJson> ParseObject(int Level) {
        // ParseValue has already seen the opening brace, so it is stepped over unchecked;
        // ParseArray does the same.
        ++At_;
        TJson Object = TJson::Object();
        SkipBlanks();
        if (Take('}')) {
            return Object;
        }
        for (;;) {
            SkipBlanks();
            // This also runs after a comma, so a trailing comma before the closing brace is an
            // error.
            if (At_ >= Text_.size() || Text_[At_] != '"') {
                return Fail("a member's name should be here");
            }
            std::optional<std::string> Key = ParseString();
            if (!Key) {
                return std::nullopt;
            }
            SkipBlanks();
            if (!Take(':')) {
                return Fail("':' should follow a member's name");
            }
            std::optional<TJson> Value = ParseValue(Level + 1);
            if (!Value) {
                return std::nullopt;
            }
            // Of members with the same name the last value wins but keeps the first one's place:
            // {"a":1,"b":2,"a":3} gives a = 3, then b = 2.
            Object.Set(*Key, std::move(*Value));
            SkipBlanks();
            if (Take('}')) {
                return Object;
            }
            if (!Take(',')) {
                return Fail("',' or '}' should follow a member");
            }
        }
    }

    std::optional<TJson> ParseArray(int Level) {
        ++At_;
        TJson Array = TJson::Array();
        SkipBlanks();
        if (Take(']')) {
            return Array;
        }
        for (;;) {
            std::optional<TJson> Value = ParseValue(Level + 1);
            if (!Value) {
                return std::nullopt;
            }
            Array.Add(std::move(*Value));
            SkipBlanks();
            if (Take(']')) {
                return Array;
            }
            if (!Take(',')) {
                return Fail("',' or ']' should follow an item");
            }
        }
    }

    std::optional<std::string> ParseString() {
        ++At_;
        std::string Out;
        while (At_ < Text_.size()) {
            const char Ch = Text_[At_];
            // Checked before At_ moves on, so the reported column is that of the control character
            // itself.
            if (static_cast<unsigned char>(Ch) < 0x20) {
                Fail("a control character inside a text");
                return std::nullopt;
            }
            ++At_;
            if (Ch == '"') {
                return Out;
            }
            if (Ch != '\\') {
                Out += Ch;
                continue;
            }
            if (At_ >= Text_.size()) {
                break;
            }
            const char Escape = Text_[At_++];
            switch (Escape) {
                case '"':
                case '\\':
                case '/':
                    Out += Escape;
                    break;
                case 'b':
                    Out += '\b';
                    break;
                case 'f':
                    Out += '\f';
                    break;
                case 'n':
                    Out += '\n';
                    break;
                case 'r':
                    Out += '\r';
                    break;
                case 't':
                    Out += '\t';
                    break;
                case 'u': {
                    std::optional<uint32_t> Code = ParseCodeUnit();
                    if (!Code) {
                        return std::nullopt;
                    }
                    // A surrogate pair stands for one character beyond the first plane.
                    if (*Code >= 0xD800 && *Code < 0xDC00 && Text_.compare(At_, 2, "\\u") == 0) {
                        // At_ now stands on the second escape's digits. For D83D followed by DE00,
                        // 0xD83D - 0xD800 is 0x3D, which shifted by 10 gives 0xF400; 0xDE00 -
                        // 0xDC00 is 0x200; with 0x10000 the sum is 0x1F600.
                        At_ += 2;
                        std::optional<uint32_t> Low = ParseCodeUnit();
                        if (!Low || *Low < 0xDC00 || *Low >= 0xE000) {
                            // If ParseCodeUnit failed, its own message stands, because Fail keeps
                            // the first; this one then serves for a second unit outside the low
                            // range.
                            Fail("a broken surrogate pair");
                            return std::nullopt;
                        }
                        *Code = 0x10000 + ((*Code - 0xD800) << 10) + (*Low - 0xDC00);
                    }
                    AppendUtf8(Out, *Code);
                    break;
                }
                default:
                    Fail(std::string("an unknown escape '\\") + Escape + "'");
                    return std::nullopt;
            }
        }
        Fail("the text ends inside a text");
        return std::nullopt;
    }

    std::optional<uint32_t> ParseCodeUnit() {
        // Keeps the read below inside the text.
        if (At_ + 4 > Text_.size()) {
            Fail("the text ends inside an escape");
            return std::nullopt;
        }
        uint32_t Code = 0;
        const std::from_chars_result Read =
            std::from_chars(Text_.data() + At_, Text_.data() + At_ + 4, Code, 16);
        // Stopping before the fourth character means one of them is no hexadecimal digit: "12G4"
        // stops after two. Four digits cannot overflow 32 bits, so the error code needs no look.
        if (Read.ptr != Text_.data() + At_ + 4) {
            Fail("an escape '\\u' needs four hexadecimal digits");
            return std::nullopt;
        }
        At_ += 4;
        return Code;
    }

    std::optional<TJson> ParseNumber() {
        const size_t Start = At_;
        Take('-');
        // A leading 0 must stand alone: in "012" only the 0 is taken, and the rest is left for the
        // caller to reject.
        if (!Take('0') && !Digits()) {
            return Fail("a number needs digits");
        }
        if (Take('.') && !Digits()) {
            return Fail("a number needs digits after its point");
        }
        if (Take('e') || Take('E')) {
            if (!Take('+')) {
                Take('-');
            }
            if (!Digits()) {
                return Fail("a number needs digits in its exponent");
            }
        }
        double Value = 0;
        const std::from_chars_result Read =
            std::from_chars(Text_.data() + Start, Text_.data() + At_, Value);
        // The form was checked above, so this catches values a double cannot hold, such as 1e999.
        // At_ goes back so that the error points at the number's beginning.
        if (Read.ec != std::errc() || Read.ptr != Text_.data() + At_) {
            At_ = Start;
            return Fail("a number out of range");
        }
        return TJson(Value);
    }

    bool Digits() {
        const size_t Start = At_;
        while (At_ < Text_.size() && Text_[At_] >= '0' && Text_[At_] <= '9') {
            ++At_;
        }
        return At_ > Start;
    }

    bool TakeWord(const std::string& Word) {
        // compare throws when its start lies beyond the size, so At_ must never pass the end of
        // the text. A word cut short by the end just does not match.
        if (Text_.compare(At_, Word.size(), Word) != 0) {
            return false;
        }
        At_ += Word.size();
        return true;
    }

    bool Take(char Ch) {
        if (At_ < Text_.size() && Text_[At_] == Ch) {
            ++At_;
            return true;
        }
        return false;
    }

    void SkipBlanks() {
        while (At_ < Text_.size() && (Text_[At_] == ' ' || Text_[At_] == '\t' ||
                                      Text_[At_] == '\n' || Text_[At_] == '\r')) {
            ++At_;
        }
    }

    std::nullopt_t Fail(const std::string& What) {
        // The first message comes from the place where parsing broke, so a caller's broader one
        // must not replace it.
        if (Error_.empty()) {
            Error_ = What;
        }
        return std::nullopt;
    }

    // "line 3, column 7" of where the parse stands.
    std::string Where() const {
        // The place is counted from the start only when an error needs it. Columns count bytes, so
        // a two-byte UTF-8 character moves the column by two.
        size_t Line = 1;
        size_t Column = 1;
        for (size_t i = 0; i < At_ && i < Text_.size(); ++i) {
            if (Text_[i] == '\n') {
                ++Line;
                Column = 1;
            } else {
                ++Column;
            }
        }
        return "line " + std::to_string(Line) + ", column " + std::to_string(Column);
    }

    const std::string& Text_;
    size_t At_ = 0;
    std::string Error_;
};

}  // namespace

TJson TJson::Array() {
    TJson Value;
    Value.Kind_ = jkArray;
    return Value;
}

TJson TJson::Object() {
    TJson Value;
    Value.Kind_ = jkObject;
    return Value;
}

TJson& TJson::Add(TJson Value) {
    // The kind is neither checked nor changed: Write prints items only for an array.
    Items_.push_back(std::move(Value));
    return *this;
}

TJson& TJson::Set(const std::string& Key, TJson Value) {
    // Members are searched one by one, so building an object takes time growing with the square of
    // its size. Adding a new one may move the vector, after which pointers from an earlier Find
    // are no longer valid.
    for (auto& Member : Members_) {
        if (Member.first == Key) {
            Member.second = std::move(Value);
            return *this;
        }
    }
    Members_.emplace_back(Key, std::move(Value));
    return *this;
}

const TJson* TJson::Find(const std::string& Key) const {
    for (const auto& Member : Members_) {
        if (Member.first == Key) {
            return &Member.second;
        }
    }
    return nullptr;
}

TJson* TJson::Find(const std::string& Key) {
    return const_cast<TJson*>(static_cast<const TJson&>(*this).Find(Key));
}

std::string TJson::Text() const {
    std::string Out;
    Write(Out, 0);
    Out += '\n';
    return Out;
}

void TJson::Write(std::string& Out, int Level) const {
    switch (Kind_) {
        case jkNull:
            Out += "null";
            break;
        case jkBool:
            Out += Bool_ ? "true" : "false";
            break;
        case jkNumber:
            WriteNumber(Out, Number_);
            break;
        case jkString:
            WriteString(Out, String_);
            break;
        case jkArray:
            if (Items_.empty()) {
                Out += "[]";
                break;
            }
            Out += "[\n";
            for (size_t i = 0; i < Items_.size(); ++i) {
                Indent(Out, Level + 1);
                Items_[i].Write(Out, Level + 1);
                // The last item gets no comma, because JSON, and ParseArray with it, refuses a
                // trailing one.
                Out += i + 1 < Items_.size() ? ",\n" : "\n";
            }
            Indent(Out, Level);
            Out += ']';
            break;
        case jkObject:
            if (Members_.empty()) {
                Out += "{}";
                break;
            }
            Out += "{\n";
            for (size_t i = 0; i < Members_.size(); ++i) {
                Indent(Out, Level + 1);
                WriteString(Out, Members_[i].first);
                Out += ": ";
                Members_[i].second.Write(Out, Level + 1);
                Out += i + 1 < Members_.size() ? ",\n" : "\n";
            }
            Indent(Out, Level);
            Out += '}';
            break;
    }
}

std::optional<TJson> TJson::Parse(const std::string& Text, std::string& Error) {
    // The result holds copies, so it does not depend on Text afterwards.
    return TParser(Text).Document(Error);
}

}  // namespace quillon
