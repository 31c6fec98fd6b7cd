// The game in a window under a virtual display, heard through OpenAL Soft's wave writer: the
// autopilot's first seconds in the window start the first steps' sounds, and what reaches the
// "speakers" is not silence, for the whole run. The window plays in real time, so the run is
// kept short; that the first minute of the same game starts every sound of its first steps is
// shown headless (FeedbackInTheShop). With no usable audio device the window still opens and
// plays, with one line saying so. (Skipped without Xvfb.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace ts::test {
namespace {

namespace fs = std::filesystem;

bool OnPath(const char* program) { return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0; }

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
uint16_t U16(const std::string& s, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

// Loudness of a wave writer's file: the largest sample and the seconds that are not silent.
struct Loudness {
    bool readable = false;
    double seconds = 0, peak = 0, audibleSeconds = 0;
};
Loudness Measure(const fs::path& file) {
    Loudness l;
    const std::string d = Slurp(file);
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) return l;
    int format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
        const uint32_t size = U32(d, at + 4);
        if (d.compare(at, 4, "fmt ") == 0) {
            format = U16(d, at + 8);
            channels = U16(d, at + 10);
            rate = U32(d, at + 12);
            bits = U16(d, at + 22);
            if (format == 0xFFFE && size >= 40) format = U16(d, at + 8 + 24);  // the extensible header's sub-format
        } else if (d.compare(at, 4, "data") == 0 && channels > 0 && rate > 0) {
            const size_t end = std::min(d.size(), at + 8 + static_cast<size_t>(size));
            const size_t step = static_cast<size_t>(bits / 8);
            const size_t perSecond = rate * static_cast<size_t>(channels);
            std::vector<double> secondPeak;
            size_t n = 0;
            for (size_t p = at + 8; p + step <= end; p += step, ++n) {
                double v = 0;
                if (format == 3 && bits == 32) {
                    float f;
                    std::memcpy(&f, d.data() + p, 4);
                    v = f;
                } else if (format == 1 && bits == 16) {
                    v = static_cast<int16_t>(U16(d, p)) / 32768.0;
                } else {
                    return l;
                }
                if (n / perSecond >= secondPeak.size()) secondPeak.push_back(0);
                secondPeak.back() = std::max(secondPeak.back(), std::abs(v));
                l.peak = std::max(l.peak, std::abs(v));
            }
            l.readable = true;
            l.seconds = static_cast<double>(n) / static_cast<double>(perSecond);
            for (double p : secondPeak) l.audibleSeconds += p > 0.01 ? 1 : 0;
            return l;
        }
        at += 8 + size + (size & 1);
    }
    return l;
}

class WindowSound : public ::testing::Test {
protected:
    WindowSound() : dir_(fs::temp_directory_path() / ("toyshop-sound-" + std::to_string(::getpid()))) { fs::create_directories(dir_); }
    ~WindowSound() override { fs::remove_all(dir_); }
    int Run(const std::string& env, const std::string& args) {
        // One rasteriser thread: the software renderer would otherwise take every core for the run.
        const std::string cmd = "cd " + dir_.string() + " && LP_NUM_THREADS=1 " + env + " xvfb-run -a -s '-screen 0 540x960x24' " + TOYSHOP_GAME_BINARY +
                                " " + args + " > out.txt 2> err.txt";
        return std::system(cmd.c_str());
    }
    fs::path dir_;
};

// The constructor opens at once, a part is bought and production starts in the first seconds.
TEST_F(WindowSound, TheAutopilotsFirstSecondsAreHeardThroughTheWaveWriter) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual display";
    constexpr double kSeconds = 20;
    const fs::path wav = dir_ / "speakers.wav";
    std::ofstream(dir_ / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
    ASSERT_EQ(Run("ALSOFT_CONF=" + (dir_ / "alsoft.conf").string() + " ALSOFT_DRIVERS=wave",
                  "--bot --seconds " + std::to_string(static_cast<int>(kSeconds)) + " --no-save"),
              0)
        << Slurp(dir_ / "err.txt");
    const std::string out = Slurp(dir_ / "out.txt");
    const size_t line = out.find("toyshop: sounds started: ");
    ASSERT_NE(line, std::string::npos) << out;
    const std::string summary = out.substr(line, out.find('\n', line) - line);
    EXPECT_NE(summary.find("heard through"), std::string::npos) << summary;
    for (const char* clip : {"open ", "purchase ", "production "}) {
        SCOPED_TRACE(clip);
        EXPECT_NE(summary.find(clip), std::string::npos) << summary;
    }
    const Loudness l = Measure(wav);
    ASSERT_TRUE(l.readable) << "the wave writer's file is not a WAV file it should write";
    EXPECT_GT(l.seconds, kSeconds - 5) << "the device played along for the whole run";
    EXPECT_GT(l.peak, 0.05) << "silence";
    EXPECT_GE(l.audibleSeconds, 3.0) << "sounds in only " << l.audibleSeconds << " seconds of the run";
    EXPECT_LT(l.peak, 1.0) << "clipping";
}

TEST_F(WindowSound, WithoutAnAudioDeviceTheGamePlaysSilentlyAndSaysSoOnce) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb): no virtual display";
    ASSERT_EQ(Run("ALSOFT_DRIVERS=no-such-device", "--bot --seconds 3 --no-save"), 0) << Slurp(dir_ / "err.txt");
    std::istringstream err(Slurp(dir_ / "err.txt"));
    int soundLines = 0;
    for (std::string l; std::getline(err, l);) soundLines += l.find("sound") != std::string::npos || l.find("AL lib") != std::string::npos;
    EXPECT_EQ(soundLines, 1) << Slurp(dir_ / "err.txt");
    EXPECT_NE(Slurp(dir_ / "out.txt").find("(no audio device)"), std::string::npos);
}

}  // namespace
}  // namespace ts::test
