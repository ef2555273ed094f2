/*
 * Gives checked access to a packet vector and replaces it as a whole, testing every new packet
 * before any is copied in.
 */
#include "platform/midikit/midipacketlist.h"

#include "platform/midikit/midiservice.h"

#include <algorithm>

namespace midikit {

const MidiPacket& MidiPacketList::item(int index) const
{
    // Static, so the reference handed out for a bad index stays valid after the call.
    static const MidiPacket empty;
    if (index < 0 || static_cast<std::size_t>(index) >= packets_.size())
        return empty;
    return packets_[static_cast<std::size_t>(index)];
}

bool MidiPacketList::fillList(const std::vector<MidiPacket>& packets)
{
    packets_.clear();
    if (MidiService::current().failure(MidiService::Call::fillList))
        return false;
    if (std::any_of(packets.begin(), packets.end(),
                    [](const MidiPacket& p) { return p.dataMemory().size() > maxPacketSize; }))
        return false;
    packets_ = packets;
    return true;
}

}  // namespace midikit
