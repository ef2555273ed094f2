#pragma once

#include "jackmidithru.h"
#include "jackserver.h"

#include <memory>
#include <string>

class XrunCounter;

// A private JACK server for a host and a unit, and, unless the unit brings
// ports of its own, a MIDI cable between them: two thru clients, since the
// dummy driver has no MIDI hardware. The host sends to hostDestination(),
// which the unit hears on unitSource(); the unit answers to
// unitDestination(), which the host hears on hostSource().
//
// While it lives, this thread runs at a high priority where the process may
// raise it: the server, the programs started from here and this process's
// threads inherit it, so a busy machine holds back neither the event threads
// that answer nor, where real time is refused, the JACK threads.
// The destructor stops everything and puts the priority back, also when a
// test failed.
class JackRig {
public:
    enum class Wiring { cable, none };
    explicit JackRig(const std::string& serverName, int period = 1024, Wiring wiring = Wiring::cable,
                     JackServer::Mode mode = JackServer::Mode::asynchronous);
    ~JackRig();

    JackRig(const JackRig&) = delete;
    JackRig& operator=(const JackRig&) = delete;

    // Empty once the server and the cable are up; else what is not.
    const std::string& problem() const { return problem_; }
    int period() const { return period_; }

    // The port names ("client:port"); empty when the cable is not up.
    std::string hostDestination() const { return toUnit_ ? toUnit_->inName() : std::string(); }
    std::string unitSource() const { return toUnit_ ? toUnit_->outName() : std::string(); }
    std::string unitDestination() const { return fromUnit_ ? fromUnit_->inName() : std::string(); }
    std::string hostSource() const { return fromUnit_ ? fromUnit_->outName() : std::string(); }

    // " (xruns: n)", for failure messages: a cycle that a client missed can
    // drop that cycle's MIDI events.
    std::string xrunText() const;

private:
    int oldNice_ = 0;
    bool raised_ = false;
    int period_;
    std::string problem_;
    std::unique_ptr<JackServer> server_;
    std::unique_ptr<JackMidiThru> toUnit_;
    std::unique_ptr<JackMidiThru> fromUnit_;
    std::unique_ptr<XrunCounter> xruns_;
};
