#pragma once
// The process lock on a settings store: an exclusive flock on "<store file>.lock", held for the
// store's lifetime, so only one running copy of the game uses a store at a time.

#include <filesystem>

namespace haulage {

class StoreLock {
public:
    /// Takes the lock beside `storeFile`; throws StoreOpenError naming the store when another
    /// process (or another store in this one) holds it.
    explicit StoreLock(const std::filesystem::path& storeFile);
    /// Releases the lock. The lock file stays: removing it would let a later copy lock a new
    /// file of the same name while an earlier copy still holds the old one.
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace haulage
