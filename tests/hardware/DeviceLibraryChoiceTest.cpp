#include "hardware/DeviceLibraryChoice.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "hardware/Detection.h"
#include "hardware/NoDeviceLibrary.h"
#include "hardware/SharedDeviceLibrary.h"
#include "hardware/simulator/SimulatedBench.h"
#include "platform/DeviceLibraryFile.h"
#include "tests/common/ScratchFiles.h"
#include "tests/common/SystemCodes.h"
#include "tests/common/TestLibraries.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// The build supplies both paths. They are resolved before main runs, and a relative one is taken
// from the program's folder, so a later change of the current folder does not affect them.
const std::string kSimBenchPath = testkit::TestLibrary(QUILLON_SIMBENCH_PATH);
const std::string kIncompletePath = testkit::TestLibrary(QUILLON_INCOMPLETE_PATH);

// A clock that stands still: any time measured with it is zero.
class TStillCounter final : public TPerformanceCounter {
  public:
    int64_t Frequency() const override { return 1000; }
    int64_t Count() const override { return 0; }
};

// A fresh folder, removed afterwards; the current folder is put back too.
class DeviceLibraryChoiceTest : public testing::Test {
  protected:
    // The current folder belongs to the whole process, so a test that changes it would otherwise
    // affect the ones after it. TearDown runs before the members are destroyed, which also takes
    // the process out of the scratch folder before that folder is removed.
    void SetUp() override { Before = fs::current_path(); }
    void TearDown() override { fs::current_path(Before); }

    TDeviceLibraryChoice Choose(const std::string& iniText, const std::string& programFolder,
                                TDeviceLibraryRequest request = drAsIniSays) {
        return ChooseDeviceLibrary(ParseIniText(iniText), programFolder, Counter, Sleeper, request);
    }

    // Members of the fixture, so they outlive the choices that the tests hold as locals.
    TStillCounter Counter;
    TThreadSleeper Sleeper;
    testkit::TScratchFolder Scratch;
    // Initialised from Scratch, which must therefore stay declared above it.
    fs::path Folder = Scratch.Path();
    fs::path Before;
};

TEST_F(DeviceLibraryChoiceTest, SimulatorWhenNamed) {
    // Section and value match whatever their case, blanks around the value are dropped, and of two
    // LIBRARY lines the last one wins.
    const char* texts[] = {
        "[DEVICES]\nLIBRARY=SIMULATOR\n",
        "[devices]\nlibrary= Simulator\n",
        "[DEVICES]\nLIBRARY=/nowhere/lib.so\nLIBRARY=SIMULATOR\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const TDeviceLibraryChoice choice = Choose(text, "/nowhere");
        ASSERT_NE(choice.Library, nullptr);
        EXPECT_NE(dynamic_cast<TSimulatedBench*>(choice.Library.get()), nullptr);
        // Bench points at the very object that Library owns, so it must not be used after Library
        // is gone.
        EXPECT_EQ(choice.Bench, choice.Library.get());
        EXPECT_EQ(choice.Message, "");
    }
}

// Linux has no maker's library and takes the simulator; Windows takes Kestrix.dll from the
// program's folder, here a copy of the simulator library.
TEST_F(DeviceLibraryChoiceTest, AbsentOrEmptyGivesTheSystemsDefault) {
    const std::string defaultFile = kDefaultDeviceLibrary;
    // The last text names a library in another section, which must count as naming none.
    const char* texts[] = {
        "",
        "[DEVICES]\nLIBRARY=\n",
        "[DEVICES]\nLIBRARY=  \n",
        "[OTHER]\nLIBRARY=/nowhere/lib.so\n",
    };
    if (!defaultFile.empty()) {
        fs::copy_file(kSimBenchPath, Folder / defaultFile);
    }
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const TDeviceLibraryChoice choice = Choose(text, Folder.string());
        ASSERT_NE(choice.Library, nullptr);
        EXPECT_EQ(choice.Message, "");
        if (defaultFile.empty()) {
            EXPECT_NE(dynamic_cast<TSimulatedBench*>(choice.Library.get()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<TSharedDeviceLibrary*>(choice.Library.get()), nullptr);
            // A detection through the loaded copy shows that its calls reach a working bench, not
            // merely that a file was opened.
            EXPECT_EQ(DetectDevices(*choice.Library, 255).DetectLabel,
                      "Detected:\r\nRelays @ 0\r\nA/D @ 1");
        }
    }
    if (!defaultFile.empty()) {
        // Each choice of the loop ended with its pass, before the file is deleted; Windows refuses
        // to delete a DLL that is still loaded.
        fs::remove(Folder / defaultFile);
        const TDeviceLibraryChoice missing = Choose("", Folder.string());
        const std::string expected =
            "Cannot load device library " + (Folder / defaultFile).string() + ": ";
        // Only the start is compared, because the system's own reason follows the colon.
        EXPECT_EQ(missing.Message.substr(0, expected.size()), expected);
        EXPECT_NE(dynamic_cast<TNoDeviceLibrary*>(missing.Library.get()), nullptr);
    }
}

// Each setting leaves a trace: RELAYBOARD=0 takes the relay board out of the label, and with
// NOISE=0 a channel reads exactly the offset of 0.125.
TEST_F(DeviceLibraryChoiceTest, SimulatorIsWiredFromItsSection) {
    const TDeviceLibraryChoice choice =
        Choose("[DEVICES]\nLIBRARY=SIMULATOR\n[SIMULATOR]\nRELAYBOARD=0\nOFFSET=0.125\nNOISE=0\n",
               "/nowhere");
    EXPECT_EQ(DetectDevices(*choice.Library, 255).DetectLabel, "Detected:\r\nNO Relays\r\nA/D @ 1");
    std::array<double, 16> volts{};
    ASSERT_EQ(choice.Library->ADC_GetScanV(kSimADIndex, volts.data()), 0u);
    EXPECT_DOUBLE_EQ(volts[4], 0.125);
}

// Asked for on the command line, the simulated bench wins over every library the INI file can
// name, loadable or not, and is still wired from its section.
TEST_F(DeviceLibraryChoiceTest, SimulatorAskedForWhateverTheIniSays) {
    // A library that cannot be used, one that can and the simulator itself are all named, so
    // neither a load error nor a successful load may get through.
    const std::string libraries[] = {"", "Kestrix.dll", kIncompletePath, kSimBenchPath,
                                     "SIMULATOR"};
    for (const std::string& library : libraries) {
        SCOPED_TRACE(library);
        // RELAYBOARD=0 tells this bench apart from a loaded simulator library, which would report
        // relays at 0.
        const TDeviceLibraryChoice choice =
            Choose("[DEVICES]\nLIBRARY=" + library + "\n[SIMULATOR]\nRELAYBOARD=0\n",
                   Folder.string(), drSimulator);
        EXPECT_NE(dynamic_cast<TSimulatedBench*>(choice.Library.get()), nullptr);
        EXPECT_EQ(choice.Bench, choice.Library.get());
        EXPECT_EQ(choice.Message, "");
        EXPECT_EQ(DetectDevices(*choice.Library, 255).DetectLabel,
                  "Detected:\r\nNO Relays\r\nA/D @ 1");
    }
}

TEST_F(DeviceLibraryChoiceTest, LoadsTheSimulatorLibraryByAbsolutePath) {
    // The program folder does not exist, so only the absolute path can lead to the library.
    const TDeviceLibraryChoice choice = Choose("[DEVICES]\nLIBRARY=" + kSimBenchPath, "/nowhere");
    EXPECT_EQ(choice.Message, "");
    // Asserted rather than expected, because the library is dereferenced below.
    ASSERT_NE(dynamic_cast<TSharedDeviceLibrary*>(choice.Library.get()), nullptr);
    EXPECT_EQ(choice.Bench, nullptr) << "the bench inside a loaded library is out of reach";
    TDeviceLibrary& library = *choice.Library;

    const TDetection found = DetectDevices(library, 255);
    EXPECT_EQ(found.DetectLabel, "Detected:\r\nRelays @ 0\r\nA/D @ 1");
    EXPECT_EQ(found.RelayOut, 255);

    // A cleared bit switches its relay on: 0xFE clears bit 0 alone, so channel 0 is expected at
    // 0.5 and channel 1 stays at 0.
    uint16_t word = 0xFE;
    ASSERT_EQ(library.DIO_WriteAll(found.RelayDevice, &word), 0u);
    uint32_t readBack = 0;
    ASSERT_EQ(library.DIO_ReadAll(found.RelayDevice, &readBack), 0u);
    EXPECT_EQ(readBack, 0xFEu);
    // The library runs on the real clock; let relay 0 settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    std::array<double, 16> volts{};
    ASSERT_EQ(library.ADC_GetScanV(found.ADDevice, volts.data()), 0u);
    EXPECT_NEAR(volts[0], 0.5, 0.001);
    EXPECT_NEAR(volts[1], 0, 0.001);
    word = 0xFF;
    EXPECT_EQ(library.DIO_WriteAll(found.RelayDevice, &word), 0u);
    // The relay board's index is present but has no A/D converter, and a scan of it must fail like
    // one of an absent device.
    EXPECT_EQ(library.ADC_GetScanV(found.RelayDevice, volts.data()), kErrorDeviceNotConnected);
}

TEST_F(DeviceLibraryChoiceTest, RelativePathIsTakenFromTheProgramFolder) {
    const fs::path library(kSimBenchPath);
    const std::string name = library.filename().string();
    const TDeviceLibraryChoice beside =
        Choose("[DEVICES]\nLIBRARY=" + name, library.parent_path().string());
    EXPECT_EQ(beside.Message, "");
    // The result has one bit per device index: 3 is bits 0 and 1, the relay board at 0 and the A/D
    // board at 1.
    EXPECT_EQ(beside.Library->GetDevices(), 3u);

    // A path with a folder in it works the same way: for a library at /build/lib/sim.so the INI
    // says lib/sim.so and the program folder is /build.
    const std::string sub = library.parent_path().filename().string() + "/" + name;
    const TDeviceLibraryChoice below =
        Choose("[DEVICES]\nLIBRARY=" + sub, library.parent_path().parent_path().string());
    EXPECT_EQ(below.Message, "");
    EXPECT_EQ(below.Library->GetDevices(), 3u);
}

TEST_F(DeviceLibraryChoiceTest, RelativePathIsNeverTakenFromTheCurrentFolder) {
    const fs::path library(kSimBenchPath);
    // The library lies in the current folder and not in the program folder, so a bare name handed
    // to the system's loader could find it. The message must name the path in the program folder
    // instead.
    fs::current_path(library.parent_path());
    const TDeviceLibraryChoice choice =
        Choose("[DEVICES]\nLIBRARY=" + library.filename().string(), Folder.string());
    const std::string expected =
        "Cannot load device library " + (Folder / library.filename()).string() + ": ";
    EXPECT_EQ(choice.Message.substr(0, expected.size()), expected);
    EXPECT_NE(dynamic_cast<TNoDeviceLibrary*>(choice.Library.get()), nullptr);
}

// MessageStart must open the message word for word, while MessagePart may stand anywhere in it,
// since the system words that part.
struct TUnusableCase {
    const char* Name;
    std::string Library;  // the INI value
    std::string ProgramFolder;
    std::string MessageStart;
    std::string MessagePart;
};

TEST_F(DeviceLibraryChoiceTest, UnusableLibraryGivesNoDevicesAndAReason) {
    const fs::path notALibrary = Folder / "notes.so";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load is tried.
    std::ofstream(notALibrary) << "not a library\n";
    const std::string missing = (Folder / "nonexistent" / "libdevices.so").string();
    // The cases differ in how far they get: no folder to search from, no file, something that is
    // not a library, and a real library without one of the calls. That last one is reported as
    // "Cannot use" rather than "Cannot load", with the name of the call.
    const TUnusableCase cases[] = {
        {"missing file", missing, Folder.string(), "Cannot load device library " + missing + ": ",
         testkit::MissingLibraryText()},
        {"missing relative file", "libdevices.so", Folder.string(),
         "Cannot load device library " + (Folder / "libdevices.so").string() + ": ",
         testkit::MissingLibraryText()},
        {"a folder", Folder.string(), "/", "Cannot load device library " + Folder.string() + ": ",
         ""},
        {"not a library", notALibrary.string(), "/",
         "Cannot load device library " + notALibrary.string() + ": ", ""},
        {"lacks a call", kIncompletePath, "/",
         "Cannot use device library " + kIncompletePath + ": it lacks ADC_GetScanV", ""},
        {"program folder unknown", "libdevices.so", "",
         "Cannot load device library libdevices.so: the program's folder is unknown", ""},
    };
    for (const TUnusableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TDeviceLibraryChoice choice =
            Choose("[DEVICES]\nLIBRARY=" + c.Library + "\n", c.ProgramFolder);
        EXPECT_EQ(choice.Message.substr(0, c.MessageStart.size()), c.MessageStart)
            << choice.Message;
        EXPECT_NE(choice.Message.find(c.MessagePart), std::string::npos) << choice.Message;
        // Even a failed choice gives an object to call. It reports no devices and its scan returns
        // an error, so callers can go on without a null check.
        ASSERT_NE(choice.Library, nullptr);
        EXPECT_NE(dynamic_cast<TNoDeviceLibrary*>(choice.Library.get()), nullptr);
        EXPECT_EQ(choice.Bench, nullptr);
        const TDetection found = DetectDevices(*choice.Library, 255);
        EXPECT_EQ(found.DetectLabel, "Detected:\r\nNO Relays\r\nNO A/D");
        std::array<double, 16> volts{};
        EXPECT_NE(choice.Library->ADC_GetScanV(0, volts.data()), 0u);
    }
}

TEST_F(DeviceLibraryChoiceTest, IncompleteLibraryIsUnloadedAgain) {
    std::string message;
    // The load succeeds as far as the system is concerned and is rejected only for the lacking
    // call, so the library has to be released on that path too.
    EXPECT_EQ(TSharedDeviceLibrary::Load(kIncompletePath, message), nullptr);
    EXPECT_FALSE(testkit::LibraryIsLoaded(kIncompletePath));
}

TEST_F(DeviceLibraryChoiceTest, SimulatorLibraryReadsTheIniFileOfTheCurrentFolder) {
    // Only a fresh load reads the file.
    ASSERT_FALSE(testkit::LibraryIsLoaded(kSimBenchPath));
    std::ofstream(Folder / "Quillon_6.ini") << "[SIMULATOR]\nADBOARD=0\nRELAYS=$F7\n";
    // The folder must be changed before the load, because the library looks for its INI file while
    // it is being loaded.
    fs::current_path(Folder);
    std::string message;
    const std::unique_ptr<TSharedDeviceLibrary> library =
        TSharedDeviceLibrary::Load(kSimBenchPath, message);
    ASSERT_NE(library, nullptr) << message;
    EXPECT_EQ(DetectDevices(*library, 255).DetectLabel, "Detected:\r\nRelays @ 0\r\nNO A/D");
    uint32_t readBack = 0;
    ASSERT_EQ(library->DIO_ReadAll(kSimRelayIndex, &readBack), 0u);
    // The value $F7 is read as hexadecimal, and the detection before this read has left the
    // outputs as the INI file set them.
    EXPECT_EQ(readBack, 0xF7u);
}

}  // namespace
}  // namespace quillon
