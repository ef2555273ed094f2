#pragma once

#include <string>
#include <sys/types.h>

// A private JACK server for one test: jackd with the dummy driver under its
// own server name, made the process's default through JACK_DEFAULT_SERVER.
// The destructor stops the server and puts the variable back, also when the
// test failed. A server that was killed is started and stopped once more
// there: a killed jackd leaves its slot in JACK's machine-wide server
// registry (8 slots) and its shared memory behind, and a clean stop of a
// server of the same name frees both.
class JackServer {
public:
    static constexpr int kSampleRate = 48000;

    // The server and its clients' process threads run in real time where the
    // machine allows it, so a busy machine does not make them miss cycles;
    // where it is refused, jackd runs on with ordinary scheduling.
    // Asynchronous: the server does not wait for late clients, and a client
    // that misses a cycle loses that cycle's MIDI events. Synchronous: every
    // cycle waits for every client, so nothing is lost, but a client's close
    // once hung under load.
    enum class Mode { asynchronous, synchronous };

    // Starts "jackd [-S] -t 10000 -n <name> -d dummy -r 48000 -p <period>"
    // and waits until a client can connect (up to ten seconds). An empty name
    // picks one from the process id.
    explicit JackServer(std::string name = {}, int period = 1024, Mode mode = Mode::asynchronous);
    ~JackServer();

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // True once the server answered.
    bool running() const { return running_; }

    // Kills jackd (SIGKILL), as a crash would, and gives its clients a moment
    // to notice.
    void kill();
    // Starts the server again under the same name; true once it answers.
    bool start();
    const std::string& name() const { return name_; }

    // Whether jackd is installed.
    static bool installed();
    // Why a test over JACK cannot run here (no jackd, or MIDI goes through
    // the ALSA sequencer instead); empty when it can.
    static std::string whyUnusable();
    // Whether a server of that name accepts a client now.
    static bool answers(const std::string& name);

private:
    void stop();

    std::string name_;
    int period_;
    Mode mode_;
    pid_t pid_ = -1;
    bool running_ = false;
    bool killed_ = false;
    bool hadPrevious_ = false;
    std::string previous_;
};
