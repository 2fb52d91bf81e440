#include "platform/jet/file_lock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace jet {

FileLock::~FileLock() {
    release();
}

FileLock::Result FileLock::tryLock(const QString& path, bool exclusive) {
    release();
    // Non-blocking, so that a pipe put in the file's place cannot hold us.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return Result::CannotOpen;
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        release();
        return Result::Held;
    }
    exclusive_ = exclusive;
    return Result::Acquired;
}

bool FileLock::isSoleHolder() const {
    if (fd_ < 0)
        return false;
    if (exclusive_)
        return true;
    // Upgrading succeeds only when no other connection holds the file.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        return false;
    ::flock(fd_, LOCK_SH | LOCK_NB);
    return true;
}

void FileLock::release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing drops the lock
        fd_ = -1;
    }
}

} // namespace jet
