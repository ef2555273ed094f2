#pragma once

#include "platform/midikit/midipacket.h"

#include <cstddef>
#include <vector>

namespace midikit {

// An ordered list of packets, as an input port's read event gives it and as
// MidiClient::send takes it.
class MidiPacketList {
public:
    // Longest packet a list holds.
    static constexpr std::size_t maxPacketSize = 65535;

    MidiPacketList() = default;
    // A list as delivered: the packets as they are, none refused.
    explicit MidiPacketList(std::vector<MidiPacket> packets) : packets_(std::move(packets)) {}

    int count() const { return static_cast<int>(packets_.size()); }
    // The packet at index; an empty packet outside 0 .. count() - 1. The
    // reference lives as long as the list is not changed.
    const MidiPacket& item(int index) const;

    // Replaces the list by the packets, in order. False (list left empty)
    // when a packet is longer than maxPacketSize or the test service fails
    // the call.
    bool fillList(const std::vector<MidiPacket>& packets);

    const std::vector<MidiPacket>& packets() const { return packets_; }

private:
    std::vector<MidiPacket> packets_;
};

}  // namespace midikit
