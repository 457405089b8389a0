#pragma once
// Decoded sounds: a clip's samples in memory, and the bank of every clip the media library
// lists, read from the assets' audio folder (Ogg Vorbis or 16-bit PCM WAV).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace haulage {

class MediaSystem;

/// A decoded sound: mono 16-bit samples at `rate` per second (half the memory of floats;
/// the mixer scales them as it reads).
struct SoundClip {
    std::string name;
    int rate = 0;
    std::vector<std::int16_t> samples;

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
};

/// Decodes an Ogg Vorbis or WAV file (several channels are mixed down to one). Returns an
/// error text, empty on success.
std::string decodeSoundFile(const std::filesystem::path& path, SoundClip& out);

/// Every clip of a media library, decoded.
class SoundBank {
public:
    /// Decodes the sound file of each clip `media` lists, from its audio folder. Returns the
    /// problems (a clip without a file, or one that does not decode), one per line; the clips
    /// that did decode are in the bank either way.
    std::string load(const MediaSystem& media);
    /// Adds or replaces a clip.
    void add(SoundClip clip);

    /// The clip of that name, or null.
    std::shared_ptr<const SoundClip> find(std::string_view name) const;
    std::size_t size() const { return clips_.size(); }
    /// Bytes the decoded samples take.
    std::size_t bytes() const;

private:
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
};

}  // namespace haulage
