#pragma once

#include "platform/bytebuffer.h"
#include "platform/midikit/midiendpoint.h"
#include "platform/midikit/midiobject.h"

#include <cstdint>

namespace midikit {

// One system-exclusive send: set data, destination and length, then send().
// send() hands the whole message over before it returns; nothing has to be
// kept or waited for afterwards.
class SysexSendRequest : public MidiObject {
public:
    SysexSendRequest() = default;

    const ByteBuffer& data() const { return data_; }
    void setData(ByteBuffer data) { data_ = std::move(data); }
    const MidiEndpointPtr& destination() const { return destination_; }
    void setDestination(MidiEndpointPtr destination) { destination_ = std::move(destination); }
    std::int64_t length() const { return length_; }
    void setLength(std::int64_t length) { length_ = length; }

    // Sends the first length() bytes of data() as one message.
    // lastError(): 0 on success; err::unknownEndpoint when the destination is
    // nothing, a source or gone; err::invalidParameter when the length is
    // below 1 or beyond the data; else the service's error.
    void send();

private:
    ByteBuffer data_;
    MidiEndpointPtr destination_;
    std::int64_t length_ = 0;
};

}  // namespace midikit
