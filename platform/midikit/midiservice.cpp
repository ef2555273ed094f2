#include "platform/midikit/midiservice.h"

#include "platform/midikit/rtmidiservice.h"

namespace midikit {

namespace {
MidiService* installed = nullptr;
}

int MidiService::failure(Call) const
{
    return 0;
}

MidiService& MidiService::current()
{
    if (installed)
        return *installed;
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
