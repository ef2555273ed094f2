/*
 * Picks the MIDI system the kit talks to, an installed service or else one made for the process,
 * and supplies defaults that a service or session may override.
 */
#include "platform/midikit/midiservice.h"

#include "platform/midikit/rtmidiservice.h"

namespace midikit {

namespace {
MidiService* installed = nullptr;
}

std::optional<MidiService::EndpointInfo> MidiService::Session::find(std::int32_t uniqueId)
{
    for (const Direction d : {Direction::source, Direction::destination})
        for (auto& e : endpoints(d))
            if (e.uniqueId == uniqueId)
                return e;
    return std::nullopt;
}

int MidiService::failure(Call) const
{
    return 0;
}

MidiService& MidiService::current()
{
    if (installed)
        return *installed;
    // Built when a call first finds no service installed, then kept until exit.
    static RtMidiService system;
    return system;
}

MidiService* MidiService::install(MidiService* service)
{
    MidiService* previous = installed;
    installed = service;
    return previous;
}

}  // namespace midikit
