/*
 * Uses Qt's toHex, whose lower-case digits are then raised.
 */
#include "platform/midikit/hexencoding.h"

namespace midikit {

QString encodingToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

}  // namespace midikit
