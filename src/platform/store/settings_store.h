#pragma once
// Stored settings: a persistent key-value store of 32-bit ints, 32-bit floats and strings on
// SQLite. Reads are served from memory. A set that changes a value is committed before it
// returns (it survives the process being killed at any later instant); a set that changes
// nothing does no I/O. sync() makes everything durable against power loss; the runtime calls
// it before every scene load and when the application is paused or quits.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace haulage {

class Log;

/// Thrown only by SettingsStore's constructor: the game cannot start on this store. The message
/// names the file and says what to do about it.
class StoreOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    enum class Type { Int, Float, String };
    using Value = std::variant<std::int32_t, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    struct Options {
        std::filesystem::path file;  ///< the store file; its directory is created if missing
        Log* log = nullptr;          ///< where write failures are reported (may be null)
    };

    /// The format this build writes; older stores are migrated on open, newer ones refused.
    static constexpr int kFormatVersion = 1;
    static constexpr std::string_view kFileName = "settings.db";

    /// `$XDG_DATA_HOME/haulage`, falling back to `~/.local/share/haulage`.
    static std::filesystem::path defaultDirectory();

    /// Opens (or creates) the store. Throws StoreOpenError when another running process holds
    /// it, when the file is damaged or not a store, or when it was written by a newer format.
    /// A refused file is never modified.
    explicit SettingsStore(Options options);
    ~SettingsStore();  ///< syncs and closes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Reads give `fallback` when the key is missing or was written under another type.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    bool hasKey(std::string_view key) const;
    std::optional<Type> typeOf(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Every stored entry, sorted by key.
    std::vector<Entry> entries() const;

    /// Makes everything stored durable on disk (survives power loss).
    void sync();

    /// Where write failures are logged from now on (a session points it at each run's log).
    void setLog(Log* log);
    /// Called with each failed write: why it failed and what the player can do, as one sentence
    /// pair ("the disk is full. Free some space on it."), without the file or the key.
    void onWriteFailure(std::function<void(const std::string& why)> listener);
    /// Number of writes (sets, removals, syncs) that have failed since the store was opened.
    std::uint64_t writeFailures() const;

    const std::filesystem::path& file() const;
    int formatVersion() const;
    /// Number of commits this store has made since it was opened (an unchanged set makes none).
    std::uint64_t commitCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace haulage
