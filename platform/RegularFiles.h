#pragma once

#include <cstddef>
#include <string>

namespace quillon {

// A file's whole text as read from a name that must reach a regular file: a name that reaches
// anything else (a folder, a device, a FIFO, a symbolic link) is refused before anything is read
// from it, and a file longer than the bound is refused too, so that no name can hang the
// reader or feed it without end.
struct TRegularFileRead {
    std::string Text;
    bool Missing = false;  // nothing has the name
    std::string Fault;     // why it was not read, in a few words; empty when it was
};
TRegularFileRead ReadRegularFile(const std::string& Path, size_t MostBytes);

}  // namespace quillon
