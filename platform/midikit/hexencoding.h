#pragma once

#include <QByteArray>
#include <QString>

namespace midikit {

// Text form of a byte string: two upper-case hex digits per byte, no
// separators ("F07E7F" for F0 7E 7F); empty for empty data.
QString encodingToHex(const QByteArray& bytes);

}  // namespace midikit
