#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Opens path into file for reading, but only when it is a regular file (a
// link is followed to what it points at). A named pipe, a device or a folder
// is refused without being opened; the kind is checked once more on the
// opened file, so something put in the file's place in between is refused
// too, without blocking. Returns why it could not be opened, empty on success.
QString openRegularFile(QFile& file, const QString& path);

// Why what stands at path is not a regular file (a link is followed), or
// empty when it is one or when nothing is there.
QString notRegularFile(const QString& path);

}  // namespace platform
