#pragma once

#include "platform/bytebuffer.h"

#include <cstdio>
#include <ostream>

// Failed comparisons show byte buffers as hex: "F0 7E 7F F7".
inline void PrintTo(const ByteBuffer& buffer, std::ostream* os)
{
    char digits[4];
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        std::snprintf(digits, sizeof digits, i ? " %02X" : "%02X", buffer.data()[i]);
        *os << digits;
    }
}
