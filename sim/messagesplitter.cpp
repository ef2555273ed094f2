/*
 * Assembles MIDI messages byte by byte and passes each complete one to the sink. System-exclusive
 * bytes gather in sysex_, shorter messages in pending_ until need_ bytes are there; both outlive a
 * feed() call, so a message may span several.
 */
#include "sim/messagesplitter.h"

namespace {

// Bytes of a message with this status, the status included.
std::size_t lengthOf(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0:
        if (status == 0xF1 || status == 0xF3)
            return 2;
        if (status == 0xF2)
            return 3;
        return 1;
    default: return 3;
    }
}

}  // namespace

void MessageSplitter::feed(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t b : bytes)
        feedByte(b);
}

void MessageSplitter::feedByte(std::uint8_t b)
{
    if (b >= 0xF8) {  // real time: never interrupts anything
        sink_({b});
        return;
    }
    if (b == 0xF0) {
        inSysex_ = true;
        overflow_ = false;
        sysex_.assign(1, b);
        pending_.clear();
        runningStatus_ = 0;
        return;
    }
    if (b == 0xF7) {
        // An F7 with no message open, or after an overflow, delivers nothing.
        if (inSysex_ && !overflow_) {
            sysex_.push_back(b);
            sink_(sysex_);
        }
        inSysex_ = false;
        sysex_.clear();
        return;
    }
    if (b & 0x80) {  // any other status ends an unfinished message, which is lost
        inSysex_ = false;
        sysex_.clear();
        pending_.assign(1, b);
        need_ = lengthOf(b);
        runningStatus_ = b < 0xF0 ? b : 0;
    } else if (inSysex_) {
        if (sysex_.size() < kMaxSysex)
            sysex_.push_back(b);
        else
            overflow_ = true;
        return;
    } else if (!pending_.empty()) {
        pending_.push_back(b);
    } else if (runningStatus_) {
        // Running status: 90 3C 40 3E 40 gives two messages, the second started here as 90 3E.
        pending_ = {runningStatus_, b};
        need_ = lengthOf(runningStatus_);
    } else {
        return;  // a stray data byte
    }
    // Status bytes reach this test too, so a one-byte message such as F6 goes out at once.
    if (pending_.size() == need_) {
        sink_(pending_);
        pending_.clear();
    }
}
