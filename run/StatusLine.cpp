/*
 * Keeps a main message and an events report apart, and lets the report show only while the main
 * text is empty.
 */
#include "run/StatusLine.h"

namespace quillon {

void TStatusLine::Set(const std::string& Text, const std::string& Detail) {
    Main_ = {Text, Detail};
    // Clearing drops the events report too, so the line really goes blank.
    if (Text.empty()) {
        Events_ = {};
    }
}

void TStatusLine::SetEventsReport(const std::string& Text, const std::string& Detail) {
    Events_ = {Text, Detail};
}

const std::string& TStatusLine::Shown() const {
    return Main_.Text.empty() ? Events_.Text : Main_.Text;
}

std::string TStatusLine::Whole() const {
    if (Main_.Text.empty()) {
        return Events_.Longest();
    }
    if (Events_.Text.empty()) {
        return Main_.Longest();
    }
    return Main_.Longest() + "\r\n" + Events_.Longest();
}

}  // namespace quillon
