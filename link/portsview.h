#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the decoder writes into the MIDI ports window.
class PortsView {
public:
    virtual ~PortsView() = default;
    // A row on top of the input traffic log: label (a literal that lives for
    // the whole program) followed by the bytes in hex. The view drops it while
    // its input list's visible setting is off.
    virtual void addInputRow(const char* label, std::span<const std::uint8_t> bytes) = 0;
    // The "mtc" box: the last quarter-frame byte in hex.
    virtual void setMtcText(const std::string& text) = 0;
};
