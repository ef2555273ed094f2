#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the protocol module writes into the main window.
class MainView {
public:
    using ConfigMirror = std::array<std::uint8_t, 33>;

    virtual ~MainView() = default;
    // The position display follows MTC.
    virtual void updpoz(const std::string& tc) = 0;
    // Captions of the revision box.
    virtual void setCorerev(const std::string& text) = 0;
    virtual void setMainrev(const std::string& text) = 0;
    // The GPIO input strip.
    virtual void gpinDisplay(std::uint8_t bits) = 0;
    // The mirror of configuration block 5, 6 or 12 (Uconfig, iconfig, mconfig).
    virtual ConfigMirror& configMirror(std::uint8_t block) = 0;
    // Shows the mirrors on the selectors.
    virtual void updconf() = 0;
    // The download box: the description list, the byte count and "Reset".
    virtual void descClear() = 0;
    virtual void descAddRow(const std::string& text) = 0;
    virtual void setDCount(const std::string& text) = 0;
    virtual void setKResetEnabled(bool enabled) = 0;
};
