#include "run/StatusLine.h"

namespace quillon {

void TStatusLine::Set(const std::string& Text) {
    Main_ = Text;
    if (Text.empty()) {
        Events_.clear();
    }
}

void TStatusLine::SetEventsReport(const std::string& Text) {
    Events_ = Text;
}

const std::string& TStatusLine::Shown() const {
    return Main_.empty() ? Events_ : Main_;
}

std::string TStatusLine::Whole() const {
    if (Main_.empty() || Events_.empty()) {
        return Shown();
    }
    return Main_ + "\r\n" + Events_;
}

}  // namespace quillon
