/*
 * Keeps one message per source and picks by rank at each read, so a lower message shows again once
 * those above it are empty.
 */
#include "run/StatusLine.h"

namespace quillon {

void TStatusLine::Set(const std::string& Text, const std::string& Detail) {
    Main_ = {Text, Detail};
    if (Text.empty()) {
        // A clearing takes the events report along, but Link_ stays, since only SetLinkReport
        // changes it.
        Events_ = {};
    }
}

void TStatusLine::SetEventsReport(const std::string& Text, const std::string& Detail) {
    Events_ = {Text, Detail};
}

void TStatusLine::SetLinkReport(const std::string& Text, const std::string& Detail) {
    Link_ = {Text, Detail};
}

const std::string& TStatusLine::Shown() const {
    for (const TMessage* Message : {&Main_, &Events_}) {
        if (!Message->Text.empty()) {
            return Message->Text;
        }
    }
    return Link_.Text;
}

std::string TStatusLine::Whole() const {
    std::string Whole;
    for (const TMessage* Message : {&Main_, &Events_, &Link_}) {
        if (!Message->Text.empty()) {
            Whole += (Whole.empty() ? "" : "\r\n") + Message->Longest();
        }
    }
    return Whole;
}

}  // namespace quillon
