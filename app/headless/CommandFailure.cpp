/*
 * Puts the program's name before the text and returns the code, so a caller can return the call
 * itself.
 */
#include "app/headless/CommandFailure.h"

#include <iostream>

namespace quillon {

int Fail(TExitCode Code, const std::string& Text) {
    std::cerr << "quillon-run: " << Text << '\n';
    return Code;
}

int CannotWriteStandardOutput() {
    return Fail(exBadInput, "standard output cannot be written");
}

}  // namespace quillon
