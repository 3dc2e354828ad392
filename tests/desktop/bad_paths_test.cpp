// The window's paths from outside: a data folder it cannot make and a font that is not there stop
// it before it plays, with one line naming the path and the system's reason.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "desktop_fixture.h"
#include "platform/desktop/app.h"

using desktoptest::TempContent;
using nlohmann::json;

namespace {

TEST(ZedfrontPaths, UnusableDataFolderOrMissingFontStopsItWithTheReason) {
    TempContent content{json{{"t", {{"objects", json::array()}}}}};
    const std::string dir = content.dir().string();
    std::ofstream(content.dir() / "plain") << "a file, not a folder";
    struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--data", dir + "/plain/data"}, "Not a directory"},
        {{"--data", dir + "/plain/data"}, "/plain/data"},
        {{"--font", "/nonexistent.ttf"}, "--font /nonexistent.ttf: No such file or directory"},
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
}

}  // namespace
#endif
