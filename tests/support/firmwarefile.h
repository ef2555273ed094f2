#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Firmware for download tests: n bytes that take every byte value and that
// a lost or repeated block cannot leave unchanged.
inline QByteArray firmwareBytes(qsizetype n)
{
    QByteArray bytes(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 151 + 7) & 0xFF);
    return bytes;
}

// Writes the file whole; false when it could not.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
