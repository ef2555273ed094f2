#pragma once

#include "platform/midikit/midiservice.h"

#include <QString>

namespace midikit {

// The machine's MIDI system. Each session picks its system when it is
// opened: the ALSA sequencer through RtMidi when the machine has one, else a
// running JACK server (the one JACK_DEFAULT_SERVER names) through libjack
// (see jacksession.h); with neither, openSession gives nullptr.
//
// Endpoints are the system's MIDI ports, named as endpointnames.h says; ALSA
// names keep their address, so "Midi Through:Midi Through Port-0 14:0" gives
// the name "Midi Through Port-0 14:0". No endpoint holds connection data. The
// lists leave out the program's own ports: those of every client that the
// sessions of this process opened, on either system.
//
// On ALSA every connected source gets its own RtMidiIn with nothing filtered
// out (system exclusive, clock, MTC, active sensing included), and sends go
// through an RtMidiOut opened on the destination at its first send. Received
// bytes reach the Receiver on the Qt event thread, in order. On JACK a new
// connection carries data only from the next cycle on, so connecting a source
// and wiring a destination wait until JACK has begun two cycles (at most a
// second); nothing sent just after is lost.
class RtMidiService : public MidiService {
public:
    RtMidiService();
    ~RtMidiService() override;

    std::shared_ptr<Session> openSession(const QString& clientName) override;

    // Which system a session would use now: "alsa", "jack" or "" (none).
    static QString probe();
};

}  // namespace midikit
