#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Messages as "F0 7E 7F | F1 05 | ": one comparison shows a whole exchange.
inline std::string hex(const std::vector<std::vector<std::uint8_t>>& messages)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (const std::vector<std::uint8_t>& m : messages) {
        for (std::uint8_t b : m) {
            s += digits[b >> 4];
            s += digits[b & 15];
            s += ' ';
        }
        s += "| ";
    }
    return s;
}
