#pragma once

#include "platform/bytebuffer.h"

#include <sstream>
#include <string>

// "F0 7E 7F" -> the bytes; how the tests write messages out by hand.
inline ByteBuffer hexbytes(const std::string& text)
{
    std::istringstream in(text);
    ByteBuffer out;
    std::string token;
    while (in >> token) {
        out.resize(out.size() + 1);
        out.set(static_cast<std::ptrdiff_t>(out.size() - 1),
                static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
    return out;
}
