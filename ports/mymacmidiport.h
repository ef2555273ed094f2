#pragma once

#include "platform/midikit/midiport.h"

// The CoreMIDI input port "inport": every packet it receives, from any
// connected source, goes to the protocol module's decoder.
class mymacmidiport final : public midikit::MidiPort {
    Q_OBJECT

public:
    explicit mymacmidiport(QObject* parent = nullptr);

    // One delivery: each packet in order, the source not looked at.
    void Event_Read(const midikit::MidiEndpointPtr& source, const midikit::MidiPacketList& packets);
};
