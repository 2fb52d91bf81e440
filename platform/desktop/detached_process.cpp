#include "platform/desktop/detached_process.h"

#include <QProcess>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The write end never blocks: input larger than the pipe's buffer fails
// instead of hanging the program.
bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

// A detached process cannot be fed by QProcess, which lets go of it at the
// start. The input goes into a pipe beforehand, the write end is closed,
// and the program gets the read end as its standard input: it reads the
// lines and then the end of its input, whenever it gets to them.
bool StartDetachedWithInput(const QString& program, const QStringList& arguments,
                            const QString& workingDirectory, const QByteArray& input, qint64* pid) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const bool written = WriteAll(ends[1], input);
    ::close(ends[1]);
    bool started = false;
    if (written) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(workingDirectory);
        // Opened by QProcess before the start, a new descriptor of the same
        // pipe that the program keeps.
        process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(ends[0]));
        started = process.startDetached(pid);
    }
    ::close(ends[0]);
    return started;
}
