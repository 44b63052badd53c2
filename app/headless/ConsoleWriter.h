#pragma once

#include <iosfwd>
#include <string>

namespace quillon {

// Where a run without a window prints.
class TConsole {
  public:
    // A line of standard output.
    virtual void Line(const std::string& Text) = 0;
    // The status line, rewritten in place on a terminal.
    virtual void Status(const std::string& Text) = 0;
    // A line of standard error: what went wrong, what was adjusted, how the run ended.
    virtual void Note(const std::string& Text) = 0;

  protected:
    ~TConsole() = default;
};

// Prints to two streams. The status line is drawn over with a carriage return and blanks (no
// terminal's control codes needed); a line printed while it shows first wipes it, so that the
// line stands alone and the status line is drawn again below it.
class TConsoleWriter final : public TConsole {
  public:
    TConsoleWriter(std::ostream& Out, std::ostream& Err) : Out_(Out), Err_(Err) {}
    // Leaves the last status line standing, on a line of its own.
    ~TConsoleWriter();
    TConsoleWriter(const TConsoleWriter&) = delete;
    TConsoleWriter& operator=(const TConsoleWriter&) = delete;

    void Line(const std::string& Text) override;
    void Status(const std::string& Text) override;
    void Note(const std::string& Text) override;

  private:
    void WipeStatus();

    std::ostream& Out_;
    std::ostream& Err_;
    size_t StatusLength_ = 0;  // of the status line showing; 0 when none
};

}  // namespace quillon
