/*
 * Loads a library with the dynamic loader and looks up symbols in it; the object owns the handle
 * from a successful Load until its destructor closes it.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace quillon {

std::unique_ptr<TSharedLibrary> TSharedLibrary::Load(const std::string& FullPath,
                                                     std::string& Error) {
    // RTLD_LOCAL keeps its symbols from standing in for anyone else's.
    void* Handle = dlopen(FullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr) {
        // Read once and kept, because dlerror clears its message when called.
        const char* Text = dlerror();
        Error = Text != nullptr ? Text : "unknown error";
        return nullptr;
    }
    return std::unique_ptr<TSharedLibrary>(new TSharedLibrary(Handle));
}

TSharedLibrary::~TSharedLibrary() {
    dlclose(Handle_);
}

void* TSharedLibrary::Find(const std::string& Name) const {
    return dlsym(Handle_, Name.c_str());
}

}  // namespace quillon
