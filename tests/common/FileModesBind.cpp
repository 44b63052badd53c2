#include "tests/common/FileModesBind.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr uint32_t kOverrideRights =
    CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH);

// The capability sets of this thread; the effective set may move freely within the
// permitted one, so what is dropped here can be taken back.
struct TCapabilities {
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Data[2]{};

    TCapabilities() { syscall(SYS_capget, &Header, Data); }
    void Apply() { syscall(SYS_capset, &Header, Data); }
};

}  // namespace

TFileModesBind::TFileModesBind() {
    TCapabilities caps;
    Effective_[0] = caps.Data[0].effective;
    Effective_[1] = caps.Data[1].effective;
    caps.Data[0].effective &= ~kOverrideRights;
    caps.Apply();
}

TFileModesBind::~TFileModesBind() {
    TCapabilities caps;
    caps.Data[0].effective = Effective_[0];
    caps.Data[1].effective = Effective_[1];
    caps.Apply();
}

}  // namespace quillon
