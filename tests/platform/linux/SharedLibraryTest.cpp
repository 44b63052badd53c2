/*
 * Loads a shared library and looks up its calls, using the maths library, which is already in the
 * process, and a path that does not exist for the failure. A null library or call marks failure,
 * and the loader's own words come back through the error string.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>

namespace quillon {
namespace {

// The maths library, found by its full path through a call this program already uses.
std::string MathLibraryPath() {
    Dl_info info{};
    // The typed pointer picks the double overload of cos, whose address dladdr then traces to its
    // file.
    double (*const cosine)(double) = &::cos;
    return dladdr(reinterpret_cast<void*>(cosine), &info) != 0 ? info.dli_fname : "";
}

TEST(SharedLibrary, FindsTheCallsALibraryExports) {
    const std::string path = MathLibraryPath();
    ASSERT_FALSE(path.empty());
    ASSERT_EQ(path.front(), '/');
    std::string error;
    const std::unique_ptr<TSharedLibrary> library = TSharedLibrary::Load(path, error);
    ASSERT_NE(library, nullptr) << error;
    const auto cosine = reinterpret_cast<double (*)(double)>(library->Find("cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library->Find("NoSuchCall"), nullptr);
}

TEST(SharedLibrary, FailedLoadGivesTheLoadersText) {
    std::string error;
    EXPECT_EQ(TSharedLibrary::Load("/nonexistent/libdevices.so", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/libdevices.so"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace quillon
