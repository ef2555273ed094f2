#pragma once

#include <cstdint>

namespace midikit {

// Bytes in a short message that starts with this status byte, the status
// included: 1 to 3; 0 for a data byte, F0 and F7 (not short messages).
constexpr int shortMessageLength(std::uint8_t status)
{
    if (status < 0x80 || status == 0xF0 || status == 0xF7)
        return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2)
        return 3;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3)
        return 2;
    return 1;  // F4, F5, F6 and real time
}

}  // namespace midikit
