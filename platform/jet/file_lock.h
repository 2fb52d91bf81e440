// Jet's share modes as advisory locks on the database file: shared for
// "Share Deny None", exclusive for the exclusive mode. The locks are flock()
// locks, which do not interfere with SQLite's own byte-range locks.
//
// Closing any descriptor of a file drops every fcntl() lock the process
// holds on it, SQLite's included: another program would then take this
// process's connections for gone, fold the journal into the file and delete
// the shared index they still read. So a lock's descriptor is not closed
// while another lock of this process is on the same file; it waits, unlocked,
// to be reused or closed with the last one.
#pragma once

#include <QString>

#include <sys/types.h>

namespace jet {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Result { Acquired, Held, CannotOpen };
    // Held when another connection holds a conflicting lock; CannotOpen when
    // the file cannot be opened for reading at all (errno tells why).
    Result tryLock(const QString& path, bool exclusive);
    // Whether the lock was taken, for callers to which both failures mean
    // the same.
    bool acquire(const QString& path, bool exclusive) {
        return tryLock(path, exclusive) == Result::Acquired;
    }
    // Reads the start of the locked file, as read(2) does: the bytes read,
    // or -1 with errno set.
    ssize_t readHead(char* buffer, size_t size) const;
    // Whether this is the only connection that has the file open.
    bool isSoleHolder() const;
    void release();

private:
    int fd_ = -1;
    bool exclusive_ = false;
};

} // namespace jet
