#include "platform/SecretFile.h"

#include <windows.h>

#include "platform/windows/ErrorLine.h"

namespace quillon {

// A user's own folders keep its files from other users; the file's rights are not read here.
std::optional<std::string> ReadSecretFile(const std::string& Path, std::string& Fault) {
    const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        Fault = Path + ": " + SystemErrorLine(GetLastError());
        return std::nullopt;
    }
    std::string Text;
    char Block[512];
    DWORD Got = 0;
    BOOL Read = TRUE;
    while (Text.find('\n') == std::string::npos &&
           (Read = ReadFile(File, Block, sizeof Block, &Got, nullptr)) && Got > 0) {
        Text.append(Block, Got);
    }
    const DWORD ReadError = GetLastError();
    CloseHandle(File);
    if (!Read) {
        Fault = Path + ": " + SystemErrorLine(ReadError);
        return std::nullopt;
    }
    return SecretOfText(Text);
}

}  // namespace quillon
