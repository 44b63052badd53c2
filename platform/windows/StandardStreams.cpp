#include "platform/StandardStreams.h"

#include <windows.h>

namespace quillon {

static HANDLE StreamHandle(TStandardStream Stream) {
    return GetStdHandle(Stream == ssOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

int TStandardStreamBuffer::sync() {
    // Line ends as the C library's text mode writes them.
    std::string Text;
    Text.reserve(Pending_.size() + Pending_.size() / 32);
    for (const char Char : Pending_) {
        if (Char == '\n') {
            Text += '\r';
        }
        Text += Char;
    }
    Pending_.clear();
    const HANDLE Handle = StreamHandle(Stream_);
    size_t Written = 0;
    while (Written < Text.size()) {
        DWORD Done = 0;
        if (WriteFile(Handle, Text.data() + Written, static_cast<DWORD>(Text.size() - Written),
                      &Done, nullptr) == 0 ||
            Done == 0) {
            return -1;
        }
        Written += Done;
    }
    return 0;
}

// A file or the null device always takes a write; a console waits while text is selected in
// it; a pipe's free room cannot be seen from its writing end.
bool StandardStreamTakesWrites(TStandardStream Stream) {
    const HANDLE Handle = StreamHandle(Stream);
    switch (GetFileType(Handle)) {
        case FILE_TYPE_DISK:
            return true;
        case FILE_TYPE_CHAR: {
            DWORD Mode = 0;
            CONSOLE_SELECTION_INFO Selection{};
            if (GetConsoleMode(Handle, &Mode) == 0) {
                return true;
            }
            return GetConsoleSelectionInfo(&Selection) != 0 &&
                   (Selection.dwFlags & CONSOLE_SELECTION_IN_PROGRESS) == 0;
        }
        default:
            return false;
    }
}

}  // namespace quillon
