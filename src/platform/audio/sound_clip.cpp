/*
 * Reads sound files into mono 16-bit clips and keeps them by name. The file's extension picks the
 * decoder; both decoders average the channels into one and report failure as a text, where an
 * empty text means success. The bank gathers those texts while loading and carries on with the
 * next clip, then hands clips out as shared pointers to constant data, so a voice can hold on to
 * its clip whatever happens to the bank.
 */
#include "platform/audio/sound_clip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/media/media_system.h"
#include "platform/scene/media_library.h"

namespace haulage {

namespace {

std::string decodeOgg(const std::filesystem::path& path, SoundClip& out) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels < 1) {
        // The decoder allocates the buffer with malloc and leaves it to the caller, so both ways
        // out of this function free it; freeing null does nothing.
        std::free(pcm);
        return fmt::format("{}: not an Ogg Vorbis file it can decode", path.string());
    }
    out.rate = rate;
    out.samples.assign(static_cast<std::size_t>(frames), 0);
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        // Summing in an int leaves room for the channels, and the average fits 16 bits again: 1000
        // and -400 become 300.
        out.samples[i] = static_cast<std::int16_t>(sum / channels);
    }
    std::free(pcm);
    return {};
}

// The top byte is widened to unsigned before the shift, since 128 or more shifted by 24 does not
// fit a signed int.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::string decodeWav(const std::filesystem::path& path, SoundClip& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto bad = [&](const char* what) { return fmt::format("{}: {}", path.string(), what); };
    // A file that could not be opened reads as no bytes and ends here too.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return bad("not a WAV file");
    int channels = 0, bits = 0;
    // Walks the chunks after the 12-byte header; each has a 4-byte tag and a 4-byte size before
    // its body.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le32(&bytes[at + 4]);
        const std::size_t body = at + 8;
        // Checked before any of the body is read, so the reads below stay within the file.
        if (body + size > bytes.size()) return bad("a chunk runs past the end of the file");
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16) {
            if (le16(&bytes[body]) != 1) return bad("only plain PCM WAV files are read");
            channels = le16(&bytes[body + 2]);
            out.rate = static_cast<int>(le32(&bytes[body + 4]));
            bits = le16(&bytes[body + 14]);
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            // The format chunk has to come before the data: without it channels is still 0 and the
            // file is refused.
            if (channels < 1 || bits != 16 || out.rate <= 0) return bad("only 16-bit PCM WAV files are read");
            // An incomplete last frame is dropped: 10 bytes of stereo make 2 frames.
            const std::size_t frames = size / (2u * static_cast<unsigned>(channels));
            out.samples.assign(frames, 0);
            for (std::size_t i = 0; i < frames; ++i) {
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<std::int16_t>(le16(&bytes[body + (i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)) * 2]));
                out.samples[i] = static_cast<std::int16_t>(sum / channels);
            }
            return {};
        }
        // Chunks start at even offsets, so a body of odd size has a padding byte after it: one of
        // 5 bytes at 12 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return bad("no sound data");
}

}  // namespace

// On an error the output may already hold a rate, so it is only to be used when the returned text
// is empty.
std::string decodeSoundFile(const std::filesystem::path& path, SoundClip& out) {
    if (!std::filesystem::is_regular_file(path)) return fmt::format("{}: no such file", path.string());
    return path.extension() == ".wav" ? decodeWav(path, out) : decodeOgg(path, out);
}

std::string SoundBank::load(const MediaSystem& media) {
    std::string problems;
    for (const auto& [name, listed] : media.clips()) {
        SoundClip clip;
        clip.name = name;
        const auto file = audioFileOf(media.audioFolder(), name);
        std::string err = file.empty() ? fmt::format("audio clip \"{}\" has no sound file", name) : decodeSoundFile(file, clip);
        if (err.empty()) add(std::move(clip));
        else problems += (problems.empty() ? "" : "\n") + err;
    }
    return problems;
}

void SoundBank::add(SoundClip clip) {
    // The name is copied out first because the clip that holds it is moved away on the next line.
    std::string name = clip.name;
    // Replacing a clip leaves voices that already play the old one undisturbed, as they share its
    // ownership.
    clips_[name] = std::make_shared<const SoundClip>(std::move(clip));
}

std::shared_ptr<const SoundClip> SoundBank::find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::size_t SoundBank::bytes() const {
    std::size_t total = 0;
    // Counts samples only, at two bytes each: ten seconds at 44100 Hz are 882000.
    for (const auto& [name, clip] : clips_) total += clip->samples.size() * sizeof(std::int16_t);
    return total;
}

}  // namespace haulage
