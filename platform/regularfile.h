#pragma once

#include <QFile>
#include <QString>

namespace platform {

// Opens path into file for reading, but only when it is a regular file (a
// link is followed to what it points at). A named pipe without a writer, a
// device or a folder is refused without blocking and without reading from it;
// the type is checked on the opened file itself, so nothing can be put in its
// place in between. Returns why it could not be opened, empty on success.
QString openRegularFile(QFile& file, const QString& path);

// Why what stands at path is not a regular file (a link is followed), or
// empty when it is one or when nothing is there.
QString notRegularFile(const QString& path);

}  // namespace platform
