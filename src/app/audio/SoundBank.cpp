/*
 * Reads a folder of WAV files into memory as 16-bit samples and finds them again by name. Each
 * file is walked chunk by chunk, its layout is checked, and only then are its samples converted. A
 * clip's position in the bank is the index that callers use for it, so files are loaded in sorted
 * order and a rejected file takes no index.
 */
#include "app/audio/SoundBank.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/media/AudioSource.h"

namespace ts {
namespace {

// Little-endian: 44 AC 00 00 in hex reads as 44100. The top byte is widened to unsigned first,
// since 128 or more shifted by 24 would overflow an int.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool ReadWav(const std::string& path, SoundClip& clip, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 || std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmBytes = 0;
    size_t at = 12;
    while (at + 8 <= data.size()) {
        const unsigned char* chunk = data.data() + at;
        const size_t size = U32(chunk + 4);
        const size_t body = at + 8;
        // Compared by subtraction, which can't wrap because the loop condition keeps body within
        // the file; adding a huge size to body could wrap where size_t is 32 bits.
        if (size > data.size() - body) {
            error = "chunk \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            // A rate too big for an int turns negative here and fails the range check below.
            rate = static_cast<int>(U32(chunk + 12));
            bits = U16(chunk + 22);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            pcmBytes = size;
        }
        // A 5-byte chunk at 12 has its body at 20, so the next starts at 26. If the last pad byte
        // is absent, the loop simply ends.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (format != 1) {
        error = format == 0 ? "no format chunk" : "only uncompressed PCM is played, this one has format " + std::to_string(format);
        return false;
    }
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate < 1000 || rate > 192000) {
        error = "unsupported layout: " + std::to_string(channels) + " channels, " + std::to_string(bits) + " bits, " +
                std::to_string(rate) + " Hz (mono or stereo, 8 or 16 bits, 1-192 kHz)";
        return false;
    }
    if (!pcm) {
        error = "no data chunk";
        return false;
    }
    // The checks above leave 1, 2 or 4 bytes here, so the division is never by zero. An incomplete
    // last frame is dropped: 10 bytes of 16-bit stereo make 2 frames, 4 samples.
    const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    const size_t frames = pcmBytes / frameBytes;
    // The clip is first written here, so a failed read leaves it as it was.
    clip.sampleRate = rate;
    clip.channels = channels;
    clip.samples.resize(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < clip.samples.size(); ++i) {
        // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
        // 32512.
        clip.samples[i] = bits == 16 ? static_cast<int16_t>(U16(pcm + i * 2))
                                     : static_cast<int16_t>((static_cast<int>(pcm[i]) - 128) << 8);
    }
    return true;
}

SoundBank SoundBank::LoadBeside(const std::string& sceneFile, std::vector<std::string>& problems) {
    return LoadFolder((std::filesystem::path(sceneFile).parent_path() / "sounds").string(), problems);
}

SoundBank SoundBank::LoadFolder(const std::string& folder, std::vector<std::string>& problems) {
    namespace fs = std::filesystem;
    SoundBank bank;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return bank;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".wav") files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the same files the same indexes on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SoundClip clip;
        clip.name = file.stem().string();
        std::string error;
        if (!ReadWav(file.string(), clip, error)) {
            problems.push_back(file.string() + ": " + error + "; it stays silent");
            continue;
        }
        bank.clips_.push_back(std::move(clip));
    }
    return bank;
}

void SoundBank::RegisterLengths(AudioClips& clips) const {
    for (const SoundClip& c : clips_) clips.Set(c.name, c.Seconds());
}

// Matches the exact name, and the first clip wins if two share one.
int SoundBank::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace ts
