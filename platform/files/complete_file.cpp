/*
 * Writes finished files into place by rename. TemporarySiblingPath picks a hidden, free path
 * beside the target. RenameWithoutReplacing publishes it only under a name nothing holds yet, and
 * ReplaceFile swaps it over an existing file. After a successful rename both sync the containing
 * folder so the new directory entry survives a crash. On failure both turn errno into a Russian
 * reason through ReasonOf.
 */
#include "platform/files/complete_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString RandomLetters() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return text;
}

// Without the folder synced, a crash right after the rename may bring the
// old names back.
void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString ReasonOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в папку");
    case EROFS:
        return QStringLiteral("носитель доступен только для чтения");
    case EEXIST:
        return QStringLiteral("файл с таким именем уже существует");
    case ENOENT:
        return QStringLiteral("файл не найден");
    case ENOSPC:
        return QStringLiteral("недостаточно места на диске");
    case EBUSY:
        return QStringLiteral("файл занят");
    default:
        return QStringLiteral("ошибка системы %1").arg(error);
    }
}

} // namespace

QString TemporarySiblingPath(const QString& finalPath) {
    const QFileInfo info(finalPath);
    // Draws new random letters until no file by the drawn name exists.
    for (;;) {
        const QString path = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                             RandomLetters() + QStringLiteral(".part");
        if (!QFileInfo::exists(path))
            return path;
    }
}

bool RenameWithoutReplacing(const QString& from, const QString& to, QString* reason) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // With RENAME_NOREPLACE the call fails with EEXIST instead of replacing an existing target.
    int result =
        ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // File systems without the flag: a hard link refuses an existing name too.
    if (result != 0 && errno == EINVAL) {
        // link fails with EEXIST when the target exists. The source name is removed only after the
        // link is made; if unlink then fails, false is returned while the file already carries
        // both names.
        result = ::link(source.constData(), target.constData());
        if (result == 0)
            result = ::unlink(source.constData());
    }
    if (result != 0) {
        if (reason)
            *reason = ReasonOf(errno);
        return false;
    }
    SyncFolder(QFileInfo(to).absolutePath());
    return true;
}

bool ReplaceFile(const QString& from, const QString& to, QString* reason) {
    // A plain rename replaces an existing target in one step within one file system.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (reason)
            *reason = ReasonOf(errno);
        return false;
    }
    SyncFolder(QFileInfo(to).absolutePath());
    return true;
}
