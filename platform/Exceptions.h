#pragma once

#include <stdexcept>
#include <string>

namespace quillon {

// The general error; ClassName() is what reports show before the message.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    virtual const char* ClassName() const { return "Exception"; }
};

// A file that could not be created or opened.
class EFOpenError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const override { return "EFOpenError"; }
};

// A settings value that could not be read or written.
class ERegistryException : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const override { return "ERegistryException"; }
};

}  // namespace quillon
