/*
 * Keeps one rewritable status line apart from ordinary lines by remembering how many characters of
 * it are showing.
 */
#include "app/headless/ConsoleWriter.h"

#include <ostream>

namespace quillon {

TConsoleWriter::~TConsoleWriter() {
    if (StatusLength_ > 0) {
        Out_ << '\n' << std::flush;
    }
}

void TConsoleWriter::Line(const std::string& Text) {
    WipeStatus();
    Out_ << Text << '\n' << std::flush;
}

void TConsoleWriter::Status(const std::string& Text) {
    Out_ << '\r' << Text;
    // A shorter text leaves the old tail standing: after 10 characters, a text of 7 needs 3
    // blanks, then is written again so the cursor ends behind it.
    if (Text.size() < StatusLength_) {
        Out_ << std::string(StatusLength_ - Text.size(), ' ') << '\r' << Text;
    }
    Out_ << std::flush;
    StatusLength_ = Text.size();
}

void TConsoleWriter::Note(const std::string& Text) {
    WipeStatus();
    Err_ << Text << '\n' << std::flush;
}

void TConsoleWriter::WipeStatus() {
    if (StatusLength_ == 0) {
        return;
    }
    Out_ << '\r' << std::string(StatusLength_, ' ') << '\r' << std::flush;
    StatusLength_ = 0;
}

}  // namespace quillon
