// Jet's share modes as advisory locks on the database file: shared for
// "Share Deny None", exclusive for the exclusive mode. The locks are flock()
// locks, which do not interfere with SQLite's own byte-range locks.
#pragma once

#include <QString>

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
    // Whether this is the only connection that has the file open.
    bool isSoleHolder() const;
    void release();

private:
    int fd_ = -1;
    bool exclusive_ = false;
};

} // namespace jet
