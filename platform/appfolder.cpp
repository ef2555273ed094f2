/*
 * Keeps one process-wide override path that, while non-empty, takes the place of the executable's
 * directory.
 */
#include "appfolder.h"

#include <QCoreApplication>

namespace platform {
namespace {
QString overridden;
}

QString appFolder()
{
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}

void setAppFolder(const QString& folder) { overridden = folder; }

}  // namespace platform
