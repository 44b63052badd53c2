#pragma once

#include <cstdint>
#include <streambuf>
#include <string>

namespace quillon {

enum TStandardStream : uint8_t { ssOutput, ssError };

// Standard output or error written straight to the system, what a flush hands over in one go,
// with no C library buffer or lock on the way: a thread held in a write that blocks holds
// nothing another thread or the program's end needs. A write the stream refuses (its reader
// gone) fails the flush, as it fails std::cout's.
class TStandardStreamBuffer final : public std::streambuf {
  public:
    explicit TStandardStreamBuffer(TStandardStream Stream) : Stream_(Stream) {}

  protected:
    int_type overflow(int_type Char) override {
        if (!traits_type::eq_int_type(Char, traits_type::eof())) {
            Pending_ += traits_type::to_char_type(Char);
        }
        return traits_type::not_eof(Char);
    }
    std::streamsize xsputn(const char* Text, std::streamsize Count) override {
        Pending_.append(Text, static_cast<size_t>(Count));
        return Count;
    }
    int sync() override;

  private:
    TStandardStream Stream_;
    std::string Pending_;
};

// Whether a short write to Stream would go through now without waiting; false when it would
// wait, and where the system cannot tell (a pipe on Windows).
bool StandardStreamTakesWrites(TStandardStream Stream);

}  // namespace quillon
