#pragma once

#include <memory>
#include <string>

// The calling convention of a library's exported calls (stdcall where the system has one),
// and the mark that exports a call from a library being built.
#if defined(_WIN32)
#define QUILLON_STDCALL __stdcall
#define QUILLON_EXPORT __declspec(dllexport)
#else
#define QUILLON_STDCALL
#define QUILLON_EXPORT __attribute__((visibility("default")))
#endif

namespace quillon {

// A shared library loaded at run time; unloaded when destroyed.
class TSharedLibrary {
  public:
    // Loads the library at FullPath, given to the loader as it is (a bare name would send it
    // searching); Windows takes nothing but a full path. Null when it does not load; Error
    // then holds the loader's text.
    static std::unique_ptr<TSharedLibrary> Load(const std::string& FullPath, std::string& Error);
    ~TSharedLibrary();
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    // The address of the exported call Name; null when the library has none of that name.
    void* Find(const std::string& Name) const;

  private:
    explicit TSharedLibrary(void* Handle) : Handle_(Handle) {}

    void* Handle_;
};

}  // namespace quillon
