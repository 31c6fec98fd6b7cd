// The front end's sound: the clip files are read (and bad ones refused with a reason), every
// sound a source starts reaches a voice of the output at the source's volume and pitch, stops
// and mutes follow the source, the player's sound setting silences everything, and a run
// without any output still counts what it would have played.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/audio/AudioOutput.h"
#include "app/audio/AudioPlayer.h"
#include "app/audio/SoundBank.h"
#include "feedback/FeedbackSettings.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/media/AudioSource.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// The folder is named after the process id and removed with its contents on destruction, so keep
// only one alive at a time: two in the same process would share the folder, and the first to go
// would delete the other's files.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("toyshop-audio-" + std::to_string(::getpid()))) { fs::create_directories(path_); }
    ~TempDir() { fs::remove_all(path_); }
    // Binary mode keeps newline bytes in a clip from being translated on platforms that do so. The
    // unnamed stream dies at the end of its statement, so the file is flushed and closed before
    // the path is handed to a reader. A repeated name overwrites the earlier file, which the case
    // loops rely on.
    fs::path File(const std::string& name, const std::string& bytes) const {
        const fs::path p = path_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Writes the low `bytes` bytes of v, least significant first, as WAV headers and samples need.
// 22050 is 0x5622, so Le(22050, 4) gives 22 56 00 00; higher bytes that don't fit are dropped.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

// A WAV file with the given format fields and `frames` frames of a ramp.
std::string Wav(int format, int channels, int rate, int bits, int frames, bool withData = true) {
    std::string data;
    // The ramp counts samples, not frames, so stereo channels differ. 16-bit samples run 0, 100,
    // 200; any other depth gets one byte per sample, running from 128 to 191 and starting over.
    for (int i = 0; i < frames * channels; ++i) data += bits == 16 ? Le(static_cast<uint32_t>(i * 100), 2) : Le(static_cast<uint32_t>(128 + i % 64), 1);
    // The 16 is the size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2. Byte rate and frame
    // size are derived from the arguments: 44100 Hz 16-bit stereo gives 176400 bytes a second and
    // 4 bytes a frame.
    std::string fmt = "fmt " + Le(16, 4) + Le(static_cast<uint32_t>(format), 2) + Le(static_cast<uint32_t>(channels), 2) +
                      Le(static_cast<uint32_t>(rate), 4) + Le(static_cast<uint32_t>(rate * channels * bits / 8), 4) +
                      Le(static_cast<uint32_t>(channels * bits / 8), 2) + Le(static_cast<uint32_t>(bits), 2);
    // "WAVE" belongs to the body because the RIFF size counts everything after itself. Without
    // data the body is 4 + 24 = 28 bytes and the file ends after the format chunk.
    std::string body = "WAVE" + fmt + (withData ? "data" + Le(static_cast<uint32_t>(data.size()), 4) + data : "");
    return "RIFF" + Le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(SoundBank, ReadsMonoAndStereoPcmAndKnowsTheirLength) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string bytes;
        int channels;
        float seconds;
    };
    // Expected seconds are frames divided by rate, such as 11025 / 22050 = 0.5. The stereo case
    // catches a length taken from samples instead of frames, which would give 0.2.
    const Case cases[] = {
        {"16-bit mono", Wav(1, 1, 22050, 16, 11025), 1, 0.5f},
        {"16-bit stereo", Wav(1, 2, 44100, 16, 4410), 2, 0.1f},
        {"8-bit mono is widened to 16 bits", Wav(1, 1, 8000, 8, 2000), 1, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundClip clip;
        std::string error;
        ASSERT_TRUE(ReadWav(dir.File("clip.wav", c.bytes).string(), clip, error)) << error;
        EXPECT_EQ(clip.channels, c.channels);
        EXPECT_NEAR(clip.Seconds(), c.seconds, 1e-4);
    }
    SoundClip eight;
    std::string error;
    ASSERT_TRUE(ReadWav(dir.File("eight.wav", Wav(1, 1, 8000, 8, 4)).string(), eight, error));
    EXPECT_EQ(eight.samples[0], 0) << "8-bit silence (128) is 16-bit silence";
    // The second ramp byte is 129, one step above silence, and (129 - 128) * 256 = 256.
    EXPECT_EQ(eight.samples[1], 256);
}

TEST(SoundBank, RefusesFilesItCannotPlayAndSaysWhy) {
    TempDir dir;
    std::string truncated = Wav(1, 1, 22050, 16, 100);
    // The data chunk still announces 200 bytes, but only 150 are left after the cut.
    truncated.resize(truncated.size() - 50);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"an empty file", "", "not a WAV file"},
        {"a text file", "hello, this is not a sound at all", "not a WAV file"},
        {"a compressed format", Wav(2, 1, 22050, 16, 100), "only uncompressed PCM"},
        {"three channels", Wav(1, 3, 22050, 16, 100), "unsupported layout"},
        {"24-bit samples", Wav(1, 1, 22050, 24, 100), "unsupported layout"},
        {"no data chunk", Wav(1, 1, 22050, 16, 100, false), "no data chunk"},
        {"a data chunk cut short", truncated, "runs past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoundClip clip;
        std::string error;
        EXPECT_FALSE(ReadWav(dir.File("bad.wav", c.bytes).string(), clip, error));
        // Only a fragment of the reason is matched, so the rest of the message may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SoundBank, LoadsAFolderInNameOrderLeavingBadFilesOut) {
    TempDir dir;
    // Written before a.wav, so creation order can't pass for name order in the checks below.
    dir.File("b.wav", Wav(1, 1, 22050, 16, 2205));
    dir.File("a.wav", Wav(1, 1, 22050, 16, 22050));
    dir.File("broken.wav", "nope");
    dir.File("notes.txt", "not a sound");
    std::vector<std::string> problems;
    const SoundBank bank = SoundBank::LoadFolder(dir.path().string(), problems);
    ASSERT_EQ(bank.clips().size(), 2u);
    EXPECT_EQ(bank.clips()[0].name, "a");
    EXPECT_EQ(bank.clips()[1].name, "b");
    // Just broken.wav is reported; notes.txt is passed over without counting as a problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("broken.wav"), std::string::npos);

    Scene scene;
    bank.RegisterLengths(scene.System<AudioClips>());
    EXPECT_NEAR(scene.System<AudioClips>().Length("a"), 1.0f, 1e-4);
    EXPECT_NEAR(scene.System<AudioClips>().Length("b"), 0.1f, 1e-4);

    // Emptied so the last check sees only what the missing folder adds.
    problems.clear();
    EXPECT_TRUE(SoundBank::LoadFolder((dir.path() / "missing").string(), problems).clips().empty());
    EXPECT_TRUE(problems.empty()) << "a scene without a sounds folder is simply silent";
}

TEST(SoundBank, TheGamesOwnClipsAreShortAndAllReadable) {
    std::vector<std::string> problems;
    const SoundBank bank = SoundBank::LoadFolder(std::string(TOYSHOP_CONTENT_DIR) + "/sounds", problems);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GE(bank.clips().size(), 8u);
    for (const SoundClip& c : bank.clips()) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(c.Seconds(), 0.05f);
        EXPECT_LT(c.Seconds(), 1.5f);
        // Samples are compared by magnitude, so a trough of -9000 outranks a crest of 8000.
        // max_element still yields the signed sample, hence the outer abs; int is used because
        // 32768 doesn't fit in int16_t.
        const int peak = std::abs(static_cast<int>(*std::max_element(c.samples.begin(), c.samples.end(), [](int16_t a, int16_t b) {
            return std::abs(static_cast<int>(a)) < std::abs(static_cast<int>(b));
        })));
        EXPECT_GT(peak, 8000) << "audible";
        EXPECT_LT(peak, 32000) << "leaves headroom for sounds that overlap";
        EXPECT_LT(std::abs(static_cast<int>(c.samples.front())), 2000) << "starts without a click";
        EXPECT_LT(std::abs(static_cast<int>(c.samples.back())), 500) << "ends without a click";
    }
}

// An output that records what it is asked and plays each voice for a set number of updates.
class RecordingOutput : public AudioOutput {
public:
    struct VoiceState {
        int clip = -1;
        float volume = 0, pitch = 0;
        bool loop = false, playing = false;
    };
    bool Load(const SoundBank& bank, std::string&) override {
        loaded = bank.clips().size();
        return true;
    }
    // Takes the lowest free slot and returns its index as the voice, or -1 when all are busy;
    // `starts` counts only accepted sounds. A voice then plays until Stop or until a test clears
    // its flag. The other methods index with the voice unchecked, so they must get one that Start
    // returned.
    int Start(int clip, float volume, float pitch, bool loop) override {
        for (size_t i = 0; i < voices.size(); ++i)
            if (!voices[i].playing) {
                voices[i] = {clip, volume, pitch, loop, true};
                ++starts;
                return static_cast<int>(i);
            }
        return -1;
    }
    void Stop(int voice) override { voices[static_cast<size_t>(voice)].playing = false; }
    void SetVolume(int voice, float volume) override { voices[static_cast<size_t>(voice)].volume = volume; }
    bool IsPlaying(int voice) const override { return voices[static_cast<size_t>(voice)].playing; }
    void SetMasterVolume(float v) override { master = v; }
    std::string DeviceName() const override { return "recorder"; }
    int Playing() const {
        return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const VoiceState& v) { return v.playing; }));
    }

    // Four slots are the limit that the test with more sounds than voices runs into.
    std::vector<VoiceState> voices = std::vector<VoiceState>(4);
    size_t loaded = 0;
    int starts = 0;
    // Outside the 0 to 1 range the tests expect, so an unset master volume shows.
    float master = -1;
};

class AudioPlayerTest : public ::testing::Test {
protected:
    // The order of adding fixes the clip indices the output sees: "coin" is 0 and "swipe" is 1.
    // Each lasts 500 / 1000 = 0.5 seconds, and the lengths are registered before any source can
    // play.
    AudioPlayerTest() {
        for (const char* name : {"coin", "swipe"}) {
            SoundClip c;
            c.name = name;
            c.sampleRate = 1000;
            c.channels = 1;
            c.samples.assign(500, 0);
            bank.Add(c);
        }
        bank.RegisterLengths(scene.System<AudioClips>());
        player = std::make_unique<AudioPlayer>(scene, bank, &output);
    }
    // The player works on the scene, the bank and the output, so it goes before them. Keep it the
    // last member for the same reason.
    ~AudioPlayerTest() override { player.reset(); }
    AudioSource* Source(const char* clip) {
        auto* s = scene.CreateObject(clip).AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }

    LogCapture quiet;
    Scene scene;
    SoundBank bank;
    RecordingOutput output;
    std::unique_ptr<AudioPlayer> player;
};

TEST_F(AudioPlayerTest, ASourceThatPlaysIsHeardAtItsVolumeAndPitch) {
    AudioSource* s = Source("swipe");
    s->volume = 0.4f;
    s->pitch = 1.2f;
    // No Update follows: the sound has to reach the output within Play itself, with the volume and
    // pitch set beforehand.
    s->Play();
    ASSERT_EQ(output.Playing(), 1);
    EXPECT_EQ(output.voices[0].clip, 1);
    EXPECT_FLOAT_EQ(output.voices[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(output.voices[0].pitch, 1.2f);
    EXPECT_EQ(player->StartsOf("swipe"), 1);
    EXPECT_EQ(player->Summary(), "swipe 1");
}

TEST_F(AudioPlayerTest, PlayAgainRestartsTheSourceWhileOneShotsOverlap) {
    AudioSource* s = Source("coin");
    s->Play();
    s->Play();
    EXPECT_EQ(output.Playing(), 1) << "a source plays its clip once at a time";
    s->PlayOneShot("swipe");
    s->PlayOneShot("swipe");
    EXPECT_EQ(output.Playing(), 3);
    // Stopping the source ends its one-shots along with its own clip, so all three voices go
    // quiet.
    s->Stop();
    EXPECT_EQ(output.Playing(), 0);
    EXPECT_EQ(player->ActiveVoices(), 0u);
}

TEST_F(AudioPlayerTest, MutedDisabledOrDestroyedSourcesFallSilent) {
    AudioSource* muted = Source("coin");
    AudioSource* disabled = Source("coin");
    AudioSource* destroyed = Source("swipe");
    // Played in this order, the sources take voices 0, 1 and 2, which is why voice 0 below is the
    // muted one.
    for (AudioSource* s : {muted, disabled, destroyed}) s->Play();
    ASSERT_EQ(output.Playing(), 3);
    muted->mute = true;
    player->Update();
    EXPECT_FLOAT_EQ(output.voices[0].volume, 0.0f) << "a muted source plays on, silently";
    EXPECT_TRUE(output.voices[0].playing);
    disabled->SetEnabled(false);
    scene.Destroy(destroyed->gameObject());
    // Completes the removal before Update, so the player has to cope with a source that is gone
    // while its voice still sounds.
    scene.FlushDestroyed();
    player->Update();
    EXPECT_EQ(output.Playing(), 1);
}

TEST_F(AudioPlayerTest, TheSoundSettingSilencesEverythingAndIsKept) {
    player->Update();
    EXPECT_FLOAT_EQ(output.master, 1.0f);
    FeedbackSettings::SetSoundOn(scene.preferences(), false);
    // The setting takes effect through the master volume at the next Update; starts are still
    // passed on and counted.
    player->Update();
    EXPECT_FLOAT_EQ(output.master, 0.0f);
    Source("coin")->Play();
    EXPECT_EQ(player->StartsOf("coin"), 1) << "the game goes on the same, only unheard";
    FeedbackSettings::SetSoundOn(scene.preferences(), true);
    player->Update();
    EXPECT_FLOAT_EQ(output.master, 1.0f);
}

TEST_F(AudioPlayerTest, MoreSoundsThanVoicesAreCountedAndTheRestWait) {
    // Six separate sources are needed, since one source played six times would only restart its
    // own voice. The player counts six starts although the output accepts four.
    for (int i = 0; i < 6; ++i) Source("coin")->Play();
    EXPECT_EQ(output.Playing(), 4);
    EXPECT_EQ(player->StartsOf("coin"), 6);
    // The output's voices end; new sounds get them back even before the next update.
    for (auto& v : output.voices) v.playing = false;
    Source("swipe")->Play();
    Source("swipe")->Play();
    EXPECT_EQ(output.Playing(), 2);
    player->Update();
    // The new sounds reuse voices 0 and 1, which the first batch also held. Old entries must not
    // be counted beside the new ones, so two remain, not four or six.
    EXPECT_EQ(player->ActiveVoices(), 2u);
}

TEST_F(AudioPlayerTest, ClipsTheBankDoesNotHaveAreCountedApart) {
    // Gives the scene a length for a clip that the bank lacks, so the source can play while the
    // player finds nothing to start.
    scene.System<AudioClips>().Set("fanfare", 1.0f);
    Source("fanfare")->Play();
    EXPECT_EQ(output.Playing(), 0);
    EXPECT_EQ(player->unknownStarts(), 1);
    EXPECT_EQ(player->Summary(), "unknown 1");
}

TEST(AudioPlayerWithoutOutput, CountsWhatWouldHaveBeenHeard) {
    const LogCapture quiet;
    Scene scene;
    SoundBank bank;
    SoundClip c;
    c.name = "coin";
    c.sampleRate = 1000;
    c.channels = 1;
    c.samples.assign(300, 0);
    bank.Add(c);
    bank.RegisterLengths(scene.System<AudioClips>());
    AudioPlayer player(scene, bank, nullptr);
    auto* s = scene.CreateObject("coin").AddComponent<AudioSource>();
    s->clip = "coin";
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "a source plays for its clip's length with nothing to hear it";
    // Ten steps of 0.05 make 0.5 seconds, past the clip's 300 / 1000 = 0.3, so the source must
    // have finished by its registered length alone.
    for (int i = 0; i < 10; ++i) scene.Step(0.05f);
    EXPECT_FALSE(s->isPlaying());
    player.Update();
    EXPECT_EQ(player.StartsOf("coin"), 1);
    EXPECT_EQ(player.ActiveVoices(), 0u);
}

}  // namespace
}  // namespace ts::test
