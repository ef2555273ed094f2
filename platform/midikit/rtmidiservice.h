#pragma once

#include "platform/midikit/midiservice.h"

#include <QString>

namespace midikit {

// The MIDI system through RtMidi. Each session picks its system when it is
// opened: the ALSA sequencer when the machine has one, else a running JACK
// server (the one JACK_DEFAULT_SERVER names, as libjack reads it); with
// neither, openSession gives nullptr.
//
// Endpoints are RtMidi's ports. A port name "client:port" gives the model
// "client" and the name "port", split at the first colon (no colon: no
// model, the whole name); ALSA names keep their address, so "Midi Through:
// Midi Through Port-0 14:0" gives the name "Midi Through Port-0 14:0". The
// device name is the full port name; the unique ID is a hash of direction and
// full name, so it stays the same across listings and sessions. No endpoint
// holds connection data. The program's own RtMidi ports show up in the lists
// like any other.
//
// Every connected source gets its own RtMidiIn with nothing filtered out
// (system exclusive, clock, MTC, active sensing included); RtMidi calls back
// on its own thread, and the callback only copies the bytes and queues them
// to the Qt event thread, in order. Sends go through an RtMidiOut opened on
// the destination at its first send and kept for the session. On JACK a new
// connection carries data only from the next cycle on, so connecting a
// source and the first send to a destination wait until JACK has begun two
// cycles (at most a second); nothing sent just after is lost.
class RtMidiService : public MidiService {
public:
    RtMidiService();
    ~RtMidiService() override;

    std::shared_ptr<Session> openSession(const QString& clientName) override;

    // Which system a session would use now: "alsa", "jack" or "" (none).
    static QString probe();
};

}  // namespace midikit
