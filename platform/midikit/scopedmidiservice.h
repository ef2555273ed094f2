#pragma once

#include "platform/midikit/midiservice.h"

namespace midikit {

// Makes a service the current one for its lifetime (tests), then puts the
// previous one back. Kit objects made meanwhile keep using it.
class ScopedMidiService {
public:
    explicit ScopedMidiService(MidiService& service) : previous_(MidiService::install(&service)) {}
    ~ScopedMidiService() { MidiService::install(previous_); }
    ScopedMidiService(const ScopedMidiService&) = delete;
    ScopedMidiService& operator=(const ScopedMidiService&) = delete;

private:
    MidiService* previous_;
};

}  // namespace midikit
