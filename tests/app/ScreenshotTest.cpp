// The game draws its shop into a PNG under a virtual display: not blank, not one colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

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

}  // namespace
