/*
 * The constructor opens the client, registers both ports, installs the callbacks and activates, in
 * that order, since JACK wants callbacks set before activation. A failed open or registration
 * returns early and leaves active_ false. Once active, JACK calls process on its own thread each
 * cycle, with this object as the void pointer.
 */
#include "jackmidithru.h"

#include <jack/jack.h>
#include <jack/midiport.h>

JackMidiThru::JackMidiThru(const std::string& clientName)
{
    jack_status_t status{};
    client_ = jack_client_open(clientName.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
                               &status);
    if (!client_)
        return;
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    out_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!in_ || !out_)
        return;
    jack_set_process_callback(client_, &JackMidiThru::process, this);
    jack_on_info_shutdown(
        client_, [](jack_status_t code, const char* reason, void* self) { shutdown(code, reason, self); }, this);
    active_ = jack_activate(client_) == 0;
}

JackMidiThru::~JackMidiThru()
{
    // lost_ is set from JACK's shutdown callback, outside the thread that destroys the object,
    // hence the atomic.
    if (client_ && !lost_)
        jack_client_close(client_);
}

void JackMidiThru::shutdown(int, const char*, void* self)
{
    static_cast<JackMidiThru*>(self)->lost_ = true;
}

std::string JackMidiThru::inName() const
{
    return in_ ? jack_port_name(in_) : std::string();
}

std::string JackMidiThru::outName() const
{
    return out_ ? jack_port_name(out_) : std::string();
}

int JackMidiThru::process(unsigned frames, void* arg)
{
    auto* self = static_cast<JackMidiThru*>(arg);
    void* in = jack_port_get_buffer(self->in_, frames);
    void* out = jack_port_get_buffer(self->out_, frames);
    // JACK does not empty an output MIDI buffer by itself; this must come before the first write
    // of the cycle.
    jack_midi_clear_buffer(out);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) == 0)
            jack_midi_event_write(out, event.time, event.buffer, event.size);
    }
    return 0;
}
