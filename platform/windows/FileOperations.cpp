#include "platform/FileOperations.h"

#include <shlobj.h>
#include <windows.h>

#include "platform/windows/ErrorLine.h"

namespace quillon {

TFileOpenResult OpenFileHandle(const std::string& FileName, const TDFileOpenArgs& Args) {
    const HANDLE Handle = CreateFileA(FileName.c_str(), Args.Rights, Args.ShareMode, nullptr,
                                      Args.Disposition, Args.FlagsAndAttributes, nullptr);
    if (Handle == INVALID_HANDLE_VALUE || Handle == nullptr) {
        return {kInvalidHandle, GetLastError()};
    }
    return {reinterpret_cast<THandle>(Handle), 0};
}

// FILE_FLAG_DELETE_ON_CLOSE removes the file with the last handle; nothing to do here.
void CloseFileHandle(THandle Handle, const std::string&, bool) {
    CloseHandle(reinterpret_cast<HANDLE>(Handle));
}

void NotifyShellOfChange(const std::string& FileName) {
    SHChangeNotify(SHCNE_UPDATEITEM, SHCNF_PATHA, FileName.c_str(), nullptr);
}

// Kept as the system words it, line break at the end included: that is the text operators
// of the original program saw after "Cannot create file ...".
std::string SystemErrorText(uint32_t Code) {
    char* Buffer = nullptr;
    const DWORD Length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, Code,
                       0, reinterpret_cast<char*>(&Buffer), 0, nullptr);
    if (Buffer == nullptr) {
        return "";
    }
    std::string Text(Buffer, Length);
    LocalFree(Buffer);
    return Text;
}

std::string SystemErrorLine(uint32_t Code) {
    std::string Text = SystemErrorText(Code);
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) {
        Text.pop_back();
    }
    return Text;
}

}  // namespace quillon
