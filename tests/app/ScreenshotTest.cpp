// The game draws its shop into a PNG under a virtual display: not blank, not one colour; and
// culling and instancing leave every pixel as drawing each mesh on its own would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "TestSupport.h"

namespace {

bool OnPath(const char* program) {
    const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST(Screenshot, DefaultShopIsDrawn) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual display to draw on";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("toyshop-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path png = dir / "shop.png";
    const std::string cmd = std::string("xvfb-run -a -s '-screen 0 540x960x24' ") + TOYSHOP_GAME_BINARY +
                            " --screenshot " + png.string() + " --seconds 6 --no-save > " + (dir / "out.txt").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_EQ(rc, 0) << "the game failed to draw; its output is in " << (dir / "out.txt");

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG: " << png;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Count colours on a coarse grid: a drawn shop has many, and no colour covers nearly all of it.
    std::map<unsigned, int> colours;
    int samples = 0;
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            ++colours[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)];
            ++samples;
        }
    stbi_image_free(pixels);
    int largest = 0;
    for (const auto& [colour, count] : colours) largest = std::max(largest, count);
    EXPECT_GT(colours.size(), 40u) << "too few colours for a drawn shop";
    // The follow camera looks down at the floor, so the floor colour is the largest by far; a
    // blank or one-colour frame would cover everything.
    EXPECT_LT(largest, samples * 92 / 100) << "one colour covers nearly all of the picture";
    fs::remove_all(dir);
}

// What one screenshot run left behind: the decoded pixels and the renderer's report line.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    long drawCalls = -1, drawn = -1, culled = -1;
    long stripsCopied = -1;  // strips of the rows under panels copied back from earlier frames
};

// Draws the picture with TOYSHOP_PLAIN_DRAWS set to `plain`, three times: the report counts a
// frame, and rows under panels that stay the same are kept the second frame and copied back the
// third.
Shot TakeShot(const std::filesystem::path& dir, const std::string& name, const std::string& args, bool plain) {
    const std::filesystem::path png = dir / (name + ".png"), log = dir / (name + ".txt");
    const std::string cmd = std::string("TOYSHOP_PLAIN_DRAWS=") + (plain ? "1" : "0") + " xvfb-run -a -s '-screen 0 540x960x24' " +
                            TOYSHOP_GAME_BINARY + " --screenshot " + png.string() + " " + args +
                            " --render-frames 3 --no-save > " + log.string() + " 2>&1";
    Shot shot;
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << "the game failed to draw; its output is in " << log;
    if (rc != 0) return shot;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &shot.width, &shot.height, &channels, 3);
    EXPECT_NE(pixels, nullptr) << "not a readable PNG: " << png;
    if (!pixels) return shot;
    shot.rgb.assign(pixels, pixels + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 3);
    stbi_image_free(pixels);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    std::smatch m;
    if (std::regex_search(out, m, std::regex(R"((\d+) draw calls for (\d+) meshes \((\d+) out of view\))"))) {
        shot.drawCalls = std::stol(m[1]);
        shot.drawn = std::stol(m[2]);
        shot.culled = std::stol(m[3]);
    }
    EXPECT_GE(shot.drawCalls, 0) << "no draw counts in the render report: " << out;
    if (std::regex_search(out, m, std::regex(R"((\d+) strips under the interface's panels copied back)"))) shot.stripsCopied = std::stol(m[1]);
    EXPECT_GE(shot.stripsCopied, 0) << "no count of copied strips in the render report: " << out;
    return shot;
}

struct SamePictureCase {
    const char* name;
    const char* args;
    bool slow = false;  // minutes of play or the ten-times shop: too long under the sanitizer
    bool stillPanel = false;  // a panel covers rows whose pixels stay the same from frame to frame
};

using ts::test::kSanitizedBuild;

void PrintTo(const SamePictureCase& c, std::ostream* os) { *os << c.name; }

class CulledAndInstancedDrawing : public ::testing::TestWithParam<SamePictureCase> {};

TEST_P(CulledAndInstancedDrawing, GivesThePictureOfPlainDraws) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual display to draw on";
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("toyshop-same-" + std::to_string(::getpid()) + "-" + GetParam().name);
    if (kSanitizedBuild && GetParam().slow) GTEST_SKIP() << "a long game under the sanitizer; the release build plays it";
    fs::create_directories(dir);
    std::string args = GetParam().args;
    if (const size_t at = args.find("{shops}"); at != std::string::npos) {
#ifdef TOYSHOP_SCALED_SHOPS_DIR
        args.replace(at, 7, TOYSHOP_SCALED_SHOPS_DIR);
#else
        GTEST_SKIP() << "this build writes no scaled shops (no Python to run tools/make_shop.py)";
#endif
    }
    const Shot plain = TakeShot(dir, "plain", args, true);
    const Shot fast = TakeShot(dir, "fast", args, false);
    ASSERT_FALSE(plain.rgb.empty());
    ASSERT_FALSE(fast.rgb.empty());
    ASSERT_EQ(fast.width, plain.width);
    ASSERT_EQ(fast.height, plain.height);
    size_t differing = 0, first = plain.rgb.size();
    for (size_t i = 0; i < plain.rgb.size(); i += 3)
        if (plain.rgb[i] != fast.rgb[i] || plain.rgb[i + 1] != fast.rgb[i + 1] || plain.rgb[i + 2] != fast.rgb[i + 2]) {
            if (differing++ == 0) first = i / 3;
        }
    EXPECT_EQ(differing, 0u) << "pixels differ from plain draws, the first at x " << first % static_cast<size_t>(plain.width)
                             << ", y " << first / static_cast<size_t>(plain.width) << "; pictures in " << dir;
    // Plain draws are one call per mesh with nothing left out; the fast path must really group
    // them, and draw no more meshes than plain draws do.
    EXPECT_EQ(plain.culled, 0);
    EXPECT_EQ(plain.drawCalls, plain.drawn);
    EXPECT_LT(fast.drawCalls * 4, plain.drawCalls) << "instancing should need far fewer calls than one per mesh";
    EXPECT_EQ(fast.drawn + fast.culled, plain.drawn) << "every mesh is either drawn or culled";
    // Plain draws draw every row each frame; under a still panel the fast path copies rows back
    // (and the pixels above show it copies the right ones).
    EXPECT_EQ(plain.stripsCopied, 0);
    if (GetParam().stillPanel) {
        EXPECT_GT(fast.stripsCopied, 0) << "the rows under a still panel should be copied back, not drawn again";
    }
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CulledAndInstancedDrawing,
    ::testing::Values(SamePictureCase{"ShopUnderWayWithTheBot", "--bot --seed 7 --seconds 40"},
                      SamePictureCase{"ShopTenMinutesIntoABotGame", "--bot --seed 7 --seconds 600", true},
                      SamePictureCase{"TenShopsFullyBoughtWithTheBot", "--scene {shops}/x10-open/scene.json --bot --seed 7 --seconds 120", true},
                      SamePictureCase{"ShopkeeperAtTheBlueTerminal", "--bot --seed 3 --seconds 15 --terminal blue --owned-parts 2", false, true},
                      SamePictureCase{"ShopUnderTheLoadingCover", "--seconds 0.05", false, true},
                      SamePictureCase{"UpgradesWindowOverTheShop", "--bot --seed 7 --seconds 30 --open upgrades"}),
    [](const ::testing::TestParamInfo<SamePictureCase>& info) { return std::string(info.param.name); });

}  // namespace
