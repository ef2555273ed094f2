#pragma once

#include <QString>

namespace platform {

// The folder that holds the application: home of "zovodod.ini" and "midiio.txt".
QString appFolder();
// Points appFolder() elsewhere (tests); an empty path goes back to the application's folder.
void setAppFolder(const QString& folder);

}  // namespace platform
