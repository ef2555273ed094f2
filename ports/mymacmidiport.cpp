#include "ports/mymacmidiport.h"

#include "link/midisr.h"

mymacmidiport::mymacmidiport(QObject* parent) : midikit::MidiPort(parent)
{
    connect(this, &midikit::MidiPort::read, this, &mymacmidiport::Event_Read);
}

void mymacmidiport::Event_Read(const midikit::MidiEndpointPtr&, const midikit::MidiPacketList& packets)
{
    // No yield between packets: a later delivery decoded in between would
    // break up a system-exclusive message that spans these packets.
    for (const midikit::MidiPacket& packet : packets.packets())
        midisr::parsemidimb3(packet.dataMemory());
}
