#pragma once

#include <string>

namespace quillon {

// What the status line under the window says. The devices' messages and the log's own must
// stay in view until a later one or a clearing replaces them; the events file's reports come
// from a thread of their own at any moment, so they show only while nothing more important
// does. Each message has a short form for the line and may have a longer one, with whole
// paths, which the line's tooltip holds together with every other message it has.
class TStatusLine {
  public:
    // A device's message or the log's own: replaces the one before. An empty text clears the
    // line, as start, end, reset and resume of a run do.
    void Set(const std::string& Text, const std::string& Detail = "");
    // A report of the events file: replaces the events file's report before.
    void SetEventsReport(const std::string& Text, const std::string& Detail = "");
    // What an outside link (the lab's broker) has to say; empty while it is well. It stays
    // until the link says otherwise, shown while nothing more important is.
    void SetLinkReport(const std::string& Text, const std::string& Detail = "");

    // What the line shows.
    const std::string& Shown() const;
    // Everything it has to say, the shown message first, in its longer forms, for its tooltip.
    std::string Whole() const;

  private:
    struct TMessage {
        std::string Text;
        std::string Detail;  // the longer form, or empty when there is none
        const std::string& Longest() const { return Detail.empty() ? Text : Detail; }
    };

    TMessage Main_;
    TMessage Events_;
    TMessage Link_;
};

}  // namespace quillon
