#include "platform/store/store_lock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

#include "platform/store/settings_store.h"

namespace haulage {

StoreLock::StoreLock(const std::filesystem::path& storeFile) {
    std::filesystem::path lockFile = storeFile;
    lockFile += ".lock";
    // Close-on-exec: a program the game starts must not inherit (and so keep) the lock.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw StoreOpenError(fmt::format(
            "The stored settings at {} cannot be used: their lock file {} cannot be opened ({}). Check who owns "
            "the files in that folder and that its disk is writable, and start again.",
            storeFile.string(), lockFile.string(), std::strerror(errno)));
    }
    // flock locks belong to the open file description, so a second open of the lock file
    // conflicts even inside this process.
    int rc;
    do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return;
    const int error = errno;
    ::close(fd_);
    if (error == EWOULDBLOCK) {
        throw StoreOpenError(fmt::format(
            "The stored settings at {} are in use by another running copy of the game. Close it and start again.",
            storeFile.string()));
    }
    throw StoreOpenError(fmt::format("The stored settings at {} cannot be locked: {} ({}).", storeFile.string(),
                                     std::strerror(error), lockFile.string()));
}

StoreLock::~StoreLock() {
    ::close(fd_);  // closing the only descriptor releases the flock
}

}  // namespace haulage
