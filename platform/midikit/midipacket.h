#pragma once

#include "platform/bytebuffer.h"

#include <cstdint>

namespace midikit {

// One packet: the bytes of one delivery and a time stamp (0: now).
class MidiPacket {
public:
    MidiPacket() = default;
    explicit MidiPacket(ByteBuffer data, std::uint64_t timeStamp = 0)
        : data_(std::move(data)), timeStamp_(timeStamp) {}

    const ByteBuffer& dataMemory() const { return data_; }
    void setDataMemory(ByteBuffer data) { data_ = std::move(data); }
    std::uint64_t timeStamp() const { return timeStamp_; }
    void setTimeStamp(std::uint64_t timeStamp) { timeStamp_ = timeStamp; }

private:
    ByteBuffer data_;
    std::uint64_t timeStamp_ = 0;
};

}  // namespace midikit
