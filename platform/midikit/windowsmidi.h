#pragma once

#include "platform/midikit/midiservice.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace midikit {

// The Windows-style device lists: inputs are the system's sources,
// outputs its destinations, listed once when the object is made. A device's
// index is the DeviceID that WindowsMidiInput::open / WindowsMidiOutput::open
// take (both list the system again at that moment, in the same order).
class WindowsMidi {
public:
    struct DeviceInfo {
        QString name;  // empty outside the range
    };

    WindowsMidi();
    explicit WindowsMidi(MidiService& service);

    int numberOfMidiInputDevices() const { return static_cast<int>(inputs_.size()); }
    DeviceInfo inputDevice(int index) const;
    int numberOfMidiOutputDevices() const { return static_cast<int>(outputs_.size()); }
    DeviceInfo outputDevice(int index) const;

    // Periodic work; the service needs none, so this only clears lastError.
    void idle();
    // err::winNoDriver when the machine has no MIDI system, else 0.
    int lastError() const { return lastError_; }

    // The service's loss counters (see MidiService::dataLost / eventsLost).
    std::int64_t dataLost() const { return service_.dataLost(); }
    std::int64_t eventsLost() const { return service_.eventsLost(); }

private:
    MidiService& service_;
    std::vector<QString> inputs_;
    std::vector<QString> outputs_;
    int lastError_ = 0;
};

}  // namespace midikit
