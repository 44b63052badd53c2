#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

// A JSON value: null, a Boolean, a number, a text (UTF-8), an array, or an object whose members
// keep the order they were set or read in. The small files the program writes for itself and
// for other programs (the run journal, plan files, run reports) are made and read with it.
class TJson {
  public:
    enum TKind : uint8_t { jkNull, jkBool, jkNumber, jkString, jkArray, jkObject };

    TJson() = default;
    TJson(bool Value) : Kind_(jkBool), Bool_(Value) {}
    TJson(double Value) : Kind_(jkNumber), Number_(Value) {}
    TJson(int32_t Value) : TJson(static_cast<double>(Value)) {}
    TJson(int64_t Value) : TJson(static_cast<double>(Value)) {}
    TJson(std::string Value) : Kind_(jkString), String_(std::move(Value)) {}
    TJson(const char* Value) : TJson(std::string(Value)) {}
    static TJson Array();
    static TJson Object();

    TKind Kind() const { return Kind_; }

    // An array's next item; returns this array.
    TJson& Add(TJson Value);
    // An object's member, replaced when it is there already; returns this object.
    TJson& Set(const std::string& Key, TJson Value);

    // An object's member, or null when there is none or this is no object.
    const TJson* Find(const std::string& Key) const;
    TJson* Find(const std::string& Key);
    const std::vector<TJson>& Items() const { return Items_; }
    std::vector<TJson>& Items() { return Items_; }
    const std::vector<std::pair<std::string, TJson>>& Members() const { return Members_; }
    bool AsBool() const { return Bool_; }
    double AsNumber() const { return Number_; }
    const std::string& AsString() const { return String_; }

    // The text, two blanks a level, lines ended by LF; numbers as short as reads back the same.
    std::string Text() const;

    // The value Text holds, whole; none, with the line, column and what was wrong in Error,
    // when Text is not one JSON value.
    static std::optional<TJson> Parse(const std::string& Text, std::string& Error);

  private:
    void Write(std::string& Out, int Level) const;

    TKind Kind_ = jkNull;
    bool Bool_ = false;
    double Number_ = 0;
    std::string String_;
    std::vector<TJson> Items_;
    std::vector<std::pair<std::string, TJson>> Members_;
};

}  // namespace quillon
