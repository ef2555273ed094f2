#pragma once

#include "platform/midikit/midiservice.h"

#include <QString>

#include <memory>

namespace midikit {

// A session on a running JACK server (the one JACK_DEFAULT_SERVER names), made
// straight on libjack: one JACK client per session, named after the client,
// that lists ports without taking part in the server's cycles. It joins them
// only once a source is connected or a destination is first sent to, with one
// MIDI port of its own per connection ("inport", "inport 2", ...) and per
// destination ("outport", ...). Its listings leave out the ports of every
// client that the kit has open in this process, those of older sessions
// included: they are the program's own. Nothing when no server answers.
//
// When the server goes away (shut down or killed), every session on it turns
// dead: it lists nothing, connects nothing, its sends fail with
// err::serviceFailure, and nothing of it calls libjack again, its clean-up
// included (libjack frees a lost server's clients on its own once a new
// client open finds the server gone; touching them afterwards would crash).
std::shared_ptr<MidiService::Session> openJackSession(const QString& clientName);

// Whether a JACK server answers now.
bool jackServerAnswers();

}  // namespace midikit
