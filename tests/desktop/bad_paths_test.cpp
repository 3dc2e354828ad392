// The window's paths from outside: a data folder it cannot make and a font that is not there stop
// it before it plays, with one line naming the path and the system's reason.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include <stdlib.h>

#include "desktop_fixture.h"
#include "platform/desktop/app.h"

using desktoptest::TempContent;
using nlohmann::json;

namespace {

TEST(ZedfrontPaths, UnusableDataFolderOrMissingFontStopsItWithTheReason) {
    TempContent content{json{{"t", {{"objects", json::array()}}}}};
    const std::string dir = content.dir().string();
    std::ofstream(content.dir() / "plain") << "a file, not a folder";
    const std::string plain = dir + "/plain";
    // A font's header whose table directory runs past the end of the file.
    std::ofstream(content.dir() / "cut.ttf", std::ios::binary)
        << std::string("\x00\x01\x00\x00\x7f\xff\x00\x00\x00\x00\x00\x00glyf", 16);
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--data", dir + "/plain/data"}, "Not a directory"},
        {{"--data", dir + "/plain/data"}, "/plain/data"},
        {{"--font", "/nonexistent.ttf"}, "--font /nonexistent.ttf: No such file or directory"},
        {{"--font", plain}, "is not a TrueType font"},
        {{"--font", dir + "/cut.ttf"}, "cut.ttf is not a TrueType font"},
        {{"--font", dir + "/project.json"}, "project.json is not a TrueType font"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = {"--content", dir, "--scene", "t", "--frames", "1"};
        if (std::find(c.args.begin(), c.args.end(), "--data") == c.args.end())
            args.insert(args.end(), {"--data", dir + "/data"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(desktop::run_desktop(args, out, err), 2) << c.says;
        const std::string said = err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    // The same font named by the environment.
    ::setenv("ZEDFRONT_FONT", plain.c_str(), 1);
    std::ostringstream out, err;
    const int status = desktop::run_desktop(
        {"--content", dir, "--scene", "t", "--frames", "1", "--data", dir + "/data"}, out, err);
    ::unsetenv("ZEDFRONT_FONT");
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.str().find("ZEDFRONT_FONT " + plain + ": " + plain + " is not a TrueType font"),
              std::string::npos)
        << err.str();
}

}  // namespace
#endif
