#pragma once

#include "platform/bytebuffer.h"

// The one send path: takes one complete message and decides whether it leaves
// the program (the MIDI ports window implements it).
class SendEntry {
public:
    virtual ~SendEntry() = default;
    virtual void outlong(const ByteBuffer& mb) = 0;
};
