#include "engine/io/system_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/atomic_file.h"
#include "engine/io/read_file.h"
#include "support/temp_dir.h"

namespace engine::io {
namespace {
namespace fs = std::filesystem;

// The walk that makes a settings folder once began at "C:", which is no folder to make on Windows, so
// nothing was ever saved there. The root of whatever system runs the test must never be a step.
TEST(SystemFileTest, TheFolderWalkNeverStepsOnTheRoot) {
    const fs::path root = fs::temp_directory_path().root_path();
    struct Case {
        fs::path dir;
        std::vector<fs::path> steps;
    };
    const Case cases[] = {
        {root / "x" / "y", {root / "x", root / "x" / "y"}},
        {root, {}},
        {fs::path("a") / "b", {fs::path("a"), fs::path("a") / "b"}},
#ifdef _WIN32
        {fs::path(L"C:\\Users\\me"), {fs::path(L"C:\\Users"), fs::path(L"C:\\Users\\me")}},
        {fs::path(L"C:/x/y"), {fs::path(L"C:/x"), fs::path(L"C:/x/y")}},
        // A profile on a network share: its server is no folder on the current drive.
        {fs::path(L"\\\\server\\share\\x\\y"),
         {fs::path(L"\\\\server\\share\\x"), fs::path(L"\\\\server\\share\\x\\y")}},
        {fs::path(L"\\\\?\\C:\\x"), {fs::path(L"\\\\?\\C:\\x")}},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.string());
        EXPECT_EQ(sys::FoldersOnTheWay(c.dir), c.steps);
    }
}

TEST(SystemFileTest, FoldersAreMadeFromAnAbsolutePath) {
    testing_support::TempDir tmp;
    const fs::path deep = fs::absolute(tmp.path()) / "one" / "two" / "three";
    std::string error;
    ASSERT_TRUE(MakeFolders(deep, error)) << error;
    EXPECT_TRUE(fs::is_directory(deep));
    // Again, all there: nothing to make and nothing wrong.
    EXPECT_TRUE(MakeFolders(deep, error)) << error;
    std::ofstream(fs::absolute(tmp.path()) / "file") << "x";
    EXPECT_FALSE(MakeFolders(fs::absolute(tmp.path()) / "file" / "sub", error));
    EXPECT_NE(error.find("is not a directory"), std::string::npos) << error;
}

TEST(SystemFileTest, WindowsDeviceNamesAreKnownInAnyCaseAndWithAnEnding) {
    struct Case {
        const char16_t* name;
        bool device;
    };
    const Case cases[] = {
        {u"NUL", true},         {u"con", true},         {u"Aux.txt", true},   {u"nul.tar.gz", true},
        {u"COM1", true},        {u"lpt9.json", true},   {u"COM\u00b9", true}, {u"CON  .x", true},
        {u"CONOUT$", true},     {u"COM0", false},       {u"COM10", false},    {u"console", false},
        {u"nully.json", false}, {u"prefs.json", false}, {u"", false},         {u"xNUL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(sys::IsWindowsDeviceName(c.name), c.device);
    }
}

#ifdef _WIN32
// A device's name in a folder opens the device: never read as a file, never replaced by one.
TEST(SystemFileTest, ADeviceNameIsNoFileOnWindows) {
    testing_support::TempDir tmp;
    for (const char* name : {"NUL", "con.json", "COM1"}) {
        SCOPED_TRACE(name);
        std::string out;
        EXPECT_EQ(ReadRegularFile(tmp.path() / name, 1024, out).status, ReadStatus::NotAFile);
        const AtomicWriteResult w = WriteFileAtomically(tmp.path() / name, "x");
        EXPECT_FALSE(w.ok);
        EXPECT_TRUE(w.notAFile);
        EXPECT_EQ(w.error, "is a device");
    }
}
#endif

// Names travel as UTF-8 text and back: a user's folder named with an accent is found again.
TEST(SystemFileTest, APathWithAccentsIsWrittenAndReadUnderItsOwnName) {
    testing_support::TempDir tmp;
    const fs::path dir = tmp.path() / sys::PathFromText("H\xc3\xa9l\xc3\xa8ne");
    std::string error;
    ASSERT_TRUE(MakeFolders(dir, error)) << error;
    const fs::path file = dir / sys::PathFromText("r\xc3\xa9glages.json");
    ASSERT_TRUE(WriteFileAtomically(file, "{}").ok);
    std::string out;
    ASSERT_TRUE(ReadRegularFile(file, 1024, out).ok());
    EXPECT_EQ(out, "{}");
    EXPECT_EQ(sys::PathText(file.filename()), "r\xc3\xa9glages.json");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(sys::PathText(e.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"r\xc3\xa9glages.json"});
}

}  // namespace
}  // namespace engine::io
