#include "regularfile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

QString kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a regular file");
    return QStringLiteral("it is not a regular file");
}

}  // namespace

QString openRegularFile(QFile& file, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening a device can act on it (a tape rewinds, a modem line drops), so
    // its kind is learnt from the path first and only a regular file is opened.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return lastError();
    QString why = kindOf(st.st_mode);
    if (!why.isEmpty())
        return why;
    // O_NONBLOCK: a named pipe put in its place meanwhile must not wait for a
    // writer; the kind is checked again on what was opened.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return lastError();
    why = ::fstat(fd, &st) == 0 ? kindOf(st.st_mode) : lastError();
    if (why.isEmpty()) {
        // Reads go on as they do on any regular file.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            why = lastError();
    }
    if (why.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        why = file.errorString();
    if (!why.isEmpty())
        ::close(fd);
    return why;
}

QString notRegularFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();  // nothing there, or nothing that can be told: the write will say
    return kindOf(st.st_mode);
}

}  // namespace platform
