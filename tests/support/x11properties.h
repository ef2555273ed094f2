#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

// A top-level window's properties on the X server, as the window manager
// reads and writes them. Only on the xcb platform; elsewhere they are empty.
namespace x11 {

// The 32-bit values of the property called name; empty when there is none.
std::vector<std::uint32_t> property(WId window, const char* name);
// The atom names of the atom-list property called name.
QStringList atomNames(WId window, const char* name);

}  // namespace x11
