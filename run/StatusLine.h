#pragma once

#include <string>

namespace quillon {

// What the status line under the window says. The devices' messages and the log's own must
// stay in view until a later one or a clearing replaces them; the events file's reports come
// from a thread of their own at any moment, so they show only while nothing more important
// does. Every report is kept whole for the line's tooltip.
class TStatusLine {
  public:
    // A device's message or the log's own: replaces the one before. An empty text clears the
    // line, as start, end, reset and resume of a run do.
    void Set(const std::string& Text);
    // A report of the events file: replaces the events file's report before.
    void SetEventsReport(const std::string& Text);

    // What the line shows.
    const std::string& Shown() const;
    // Everything it has to say, the shown text first, for its tooltip.
    std::string Whole() const;

  private:
    std::string Main_;
    std::string Events_;
};

}  // namespace quillon
