#pragma once

#include "platform/midikit/midiservice.h"

#include <cstdint>
#include <string>

namespace midikit {

// How a port's full system name ("client:port") becomes an endpoint: the
// model is the part before the first colon, the name the rest (no colon: no
// model, the whole name); the device name is the full name. The unique ID is
// a hash of direction and full name, so a port keeps its ID across listings,
// sessions and a removal followed by a new port of the same name.
std::int32_t uniqueIdFor(MidiService::Direction direction, const std::string& fullName);
MidiService::EndpointInfo endpointInfoFor(MidiService::Direction direction, const std::string& fullName);

}  // namespace midikit
