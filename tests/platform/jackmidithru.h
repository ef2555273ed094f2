#pragma once

#include <atomic>
#include <string>

struct _jack_client;
struct _jack_port;

// A JACK client that copies every MIDI event from its port "in" to its port
// "out" in the same cycle: a destination wired to a source, so two MIDI
// clients can talk through a JACK server that has no MIDI hardware. Once the
// server is gone the client is never touched again, not even to close it.
class JackMidiThru {
public:
    explicit JackMidiThru(const std::string& clientName);
    ~JackMidiThru();

    JackMidiThru(const JackMidiThru&) = delete;
    JackMidiThru& operator=(const JackMidiThru&) = delete;

    bool active() const { return active_; }
    // The full port names, "client:in" and "client:out".
    std::string inName() const;
    std::string outName() const;

private:
    static int process(unsigned frames, void* self);
    static void shutdown(int code, const char* reason, void* self);

    _jack_client* client_ = nullptr;
    _jack_port* in_ = nullptr;
    _jack_port* out_ = nullptr;
    bool active_ = false;
    std::atomic<bool> lost_{false};
};
