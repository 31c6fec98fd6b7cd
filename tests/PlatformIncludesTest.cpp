// The engine layer must build without the game: nothing under src/platform may include a header
// from a game folder, the app or the autopilot. Read from the sources, so a stray include fails
// here before it tangles the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// Quoted includes only: system headers (<...>) are the platform's to use.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, kInclude)) out.push_back(m[1]);
    return out;
}

TEST(PlatformLayer, IncludesOnlyPlatformHeaders) {
    const fs::path root = fs::path(TOYSHOP_SOURCE_DIR) / "src" / "platform";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
        ++files;
        for (const std::string& header : QuotedIncludes(p)) {
            // Paths are written from src/ ("platform/..."), or next to the file.
            const bool fromPlatform = header.rfind("platform/", 0) == 0;
            const bool local = header.find('/') == std::string::npos && fs::exists(p.parent_path() / header);
            EXPECT_TRUE(fromPlatform || local) << fs::relative(p, root.parent_path()).string() << " includes \""
                                               << header << "\"";
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace ts::test
