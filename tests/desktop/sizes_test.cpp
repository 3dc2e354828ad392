// What content may ask the window to draw: a picture past the texture limit is refused with a
// warning naming it, and a text of megabytes is drawn cut short, not in gigabytes.
#ifdef ZF_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "platform/desktop/app.h"

using desktoptest::TempContent;
using nlohmann::json;

namespace {

// Writes a single-channel grey image, so the row stride given to stb equals the width in bytes.
// ASSERT_TRUE returns from this helper only: after a failed write the test is marked failed but
// its body carries on.
void write_png(const std::filesystem::path& file, int w, int h) {
    std::filesystem::create_directories(file.parent_path());
    const std::vector<unsigned char> px(std::size_t(w) * std::size_t(h), 128);
    ASSERT_TRUE(stbi_write_png(file.string().c_str(), w, h, 1, px.data(), w));
}

json textured(const std::string& name, const std::string& texture) {
    return {{"name", name}, {"renderer", {{"mesh", "box"}, {"texture", texture}}}};
}

class Sizes : public desktoptest::DisplaySuite {};

TEST_F(Sizes, OversizedTexturesAreRefusedAndLongTextsCut) {
    // Shared by the 3D sign and the UI label, so both kinds of text get the million characters.
    const std::string long_text(1'000'000, 'W');
    TempContent content{
        json{{"t",
              {{"objects",
                {{{"name", "cam"}, {"position", {0, 0, -5}}, {"camera", json::object()}},
                 textured("wide", "textures/wide.png"),
                 textured("tall", "textures/tall.png"),
                 textured("fine", "textures/fine.png"),
                 {{"name", "sign"}, {"text3d", {{"text", long_text}}}},
                 {{"name", "label"}, {"ui", {{"text", long_text}}}}}}}}}};
    // Each refused picture breaks the limit on one side only, 4097 wide or 5000 tall, so a check
    // of width alone would not pass; 4096 sits exactly on the limit. They are written before the
    // run because the scene names them.
    write_png(content.file("textures/wide.png"), 4097, 1);
    write_png(content.file("textures/tall.png"), 1, 5000);
    write_png(content.file("textures/fine.png"), 4096, 1);
    const auto trace = content.file("trace.jsonl");
    std::ostringstream out, err;
    // Exit code 0 is part of the check: refused textures and cut texts must not fail the run.
    ASSERT_EQ(desktop::run_desktop(
                  {"--content", content.dir().string(), "--data", content.file("data").string(),
                   "--mute", "--scene", "t", "--frames", "2", "--trace", trace.string()},
                  out, err),
              0)
        << err.str();
    std::ifstream in(trace);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    // The trace holds JSON, where quotes inside a string are escaped, so the text searched for is
    // textures/wide.png\" ( with its backslash.
    for (const char* refused : {"wide.png\\\" (", "tall.png\\\" ("})
        EXPECT_NE(log.find(std::string("texture \\\"textures/") + refused), std::string::npos)
            << refused << "\n"
            << log.substr(0, 2000);
    EXPECT_NE(log.find("4097 x 1 pixels, more than 4096 on a side"), std::string::npos);
    EXPECT_EQ(log.find("fine.png"), std::string::npos) << "4096 on a side loads";
    // One match is enough, so this does not tell which of the two texts was reported.
    EXPECT_NE(log.find("longer than 4096 characters is drawn cut short"), std::string::npos);
}

}  // namespace
#endif
