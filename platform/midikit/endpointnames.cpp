/*
 * Derives an endpoint's ID, model and name from its direction and full port name alone, with no
 * stored state.
 */
#include "platform/midikit/endpointnames.h"

namespace midikit {

// FNV-1a; 0 is kept for "no endpoint".
std::int32_t uniqueIdFor(MidiService::Direction direction, const std::string& fullName)
{
    std::uint32_t h = 2166136261u;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    // Hashing the direction first gives a source and a destination of the same name different
    // starting states.
    mix(direction == MidiService::Direction::source ? 's' : 'd');
    for (const char c : fullName)
        mix(static_cast<unsigned char>(c));
    // Hashes from 0x80000000 up become negative, so an ID may have either sign.
    return h == 0 ? 1 : static_cast<std::int32_t>(h);
}

MidiService::EndpointInfo endpointInfoFor(MidiService::Direction direction, const std::string& fullName)
{
    MidiService::EndpointInfo info;
    info.uniqueId = uniqueIdFor(direction, fullName);
    info.direction = direction;
    const QString full = QString::fromStdString(fullName);
    const qsizetype colon = full.indexOf(QLatin1Char(':'));
    // Only the first colon splits: "a:b:c" gives model "a" and name "b:c".
    if (colon < 0) {
        info.name = full;
    } else {
        info.model = full.left(colon);
        info.name = full.mid(colon + 1);
    }
    info.deviceName = full;
    return info;
}

}  // namespace midikit
