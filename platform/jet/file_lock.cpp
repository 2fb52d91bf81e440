#include "platform/jet/file_lock.h"

#include <QFile>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

using FileId = std::pair<dev_t, ino_t>;

// The descriptors this process has open on each locked file.
struct OpenFile {
    int users = 0;          // locks using a descriptor
    std::vector<int> spare; // unlocked descriptors kept open for them
};

std::mutex openFilesMutex;
std::map<FileId, OpenFile> openFiles;

FileId idOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// A descriptor on the file at the path, a spare one when there is one.
int openDescriptor(const QString& path) {
    QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        std::lock_guard guard(openFilesMutex);
        auto it = openFiles.find(idOf(info));
        if (it != openFiles.end() && !it->second.spare.empty()) {
            int fd = it->second.spare.back();
            it->second.spare.pop_back();
            ++it->second.users;
            return fd;
        }
    }
    // Non-blocking, so that a pipe put in the file's place cannot hold us.
    int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd); // nothing of ours can be locked on a file we cannot stat
        errno = error;
        return -1;
    }
    std::lock_guard guard(openFilesMutex);
    ++openFiles[idOf(info)].users;
    return fd;
}

void closeDescriptor(int fd) {
    ::flock(fd, LOCK_UN);
    struct stat info {};
    ::fstat(fd, &info);
    std::vector<int> closing{fd};
    {
        std::lock_guard guard(openFilesMutex);
        auto it = openFiles.find(idOf(info));
        if (it != openFiles.end() && --it->second.users > 0) {
            it->second.spare.push_back(fd);
            return;
        }
        if (it != openFiles.end()) {
            closing.insert(closing.end(), it->second.spare.begin(), it->second.spare.end());
            openFiles.erase(it);
        }
    }
    for (int spare : closing)
        ::close(spare);
}

} // namespace

FileLock::~FileLock() {
    release();
}

FileLock::Result FileLock::tryLock(const QString& path, bool exclusive) {
    release();
    fd_ = openDescriptor(path);
    if (fd_ < 0)
        return Result::CannotOpen;
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        release();
        return Result::Held;
    }
    exclusive_ = exclusive;
    return Result::Acquired;
}

ssize_t FileLock::readHead(char* buffer, size_t size) const {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    return ::pread(fd_, buffer, size, 0);
}

bool FileLock::isSoleHolder() const {
    if (fd_ < 0)
        return false;
    if (exclusive_)
        return true;
    // Upgrading succeeds only when no other connection holds the file. A
    // refused upgrade has already given up the shared lock: take it again.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        ::flock(fd_, LOCK_SH | LOCK_NB);
        return false;
    }
    ::flock(fd_, LOCK_SH | LOCK_NB);
    return true;
}

void FileLock::release() {
    if (fd_ >= 0) {
        closeDescriptor(fd_);
        fd_ = -1;
    }
}

} // namespace jet
