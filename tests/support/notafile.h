#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

// Things that can stand where the program expects a file. Each gives false
// when it could not be made.

// A named pipe: with no writer, a plain open for reading waits for ever.
inline bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

inline bool makeLink(const QString& path, const QString& target) { return QFile::link(target, path); }

// A regular file holding bytes, to compare against.
inline bool makeRegularFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A node of /dev/zero's device, for a link that a save may follow: a save that
// followed a link to /dev/zero itself and renamed its new file over the
// target would replace /dev/zero. Where nodes can't be made, a named pipe.
inline bool makeZeroNode(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 5)) == 0 || makeFifo(path);
}

// A node of /dev/null's device, which opens without effect; false where
// nodes can't be made (no root).
inline bool makeNullNode(const QString& path)
{
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

// Whether path leads to a device node (makeZeroNode gives a named pipe where
// nodes can't be made).
inline bool isDeviceNode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}
