#include "platform/SharedLibrary.h"

#include <windows.h>

#include <filesystem>

#include "platform/FileOperations.h"
#include "platform/windows/ErrorLine.h"

namespace quillon {

// The system's text for a loader failure, on one line, with its code.
static std::string LoaderError(DWORD Code) {
    const std::string Text = SystemErrorLine(Code);
    return "error " + std::to_string(Code) + (Text.empty() ? "" : ": " + Text);
}

std::unique_ptr<TSharedLibrary> TSharedLibrary::Load(const std::string& FullPath,
                                                     std::string& Error) {
    // Only a full path: anything else would have the loader search the current folder and
    // PATH, where a dropped file could stand in for the library.
    std::filesystem::path Path(FullPath);
    if (!Path.is_absolute()) {
        Error = "not a full path";
        return nullptr;
    }
    // The loader takes only backslashes in a full path. The library's own dependencies come
    // from its folder and System32, never from the current folder or PATH either.
    const std::string Native = Path.make_preferred().string();
    DWORD OldMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &OldMode);
    const HMODULE Module = LoadLibraryExA(
        Native.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    const DWORD Code = GetLastError();
    SetThreadErrorMode(OldMode, nullptr);
    if (Module == nullptr) {
        Error = LoaderError(Code);
        return nullptr;
    }
    return std::unique_ptr<TSharedLibrary>(new TSharedLibrary(Module));
}

TSharedLibrary::~TSharedLibrary() {
    FreeLibrary(static_cast<HMODULE>(Handle_));
}

void* TSharedLibrary::Find(const std::string& Name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Handle_), Name.c_str()));
}

}  // namespace quillon
