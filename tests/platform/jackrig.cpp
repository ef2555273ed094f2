/*
 * Builds the rig in dependency order: priority, server, xrun counter, then the two thru clients if
 * wired. A failed step does not throw; it fills problem_, so callers must check that before they
 * use the ports. The destructor releases in reverse order, clients before the server they talk to.
 */
#include "jackrig.h"

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <sys/resource.h>

class XrunCounter {
public:
    XrunCounter()
    {
        jack_status_t status{};
        client_ = jack_client_open("korvaxruns", JackNoStartServer, &status);
        if (client_) {
            jack_set_xrun_callback(client_, &XrunCounter::onXrun, this);
            jack_activate(client_);
        }
    }
    ~XrunCounter()
    {
        if (client_)
            jack_client_close(client_);
    }
    XrunCounter(const XrunCounter&) = delete;
    XrunCounter& operator=(const XrunCounter&) = delete;

    int count() const { return count_; }

private:
    static int onXrun(void* self)
    {
        ++static_cast<XrunCounter*>(self)->count_;
        return 0;
    }
    jack_client_t* client_ = nullptr;
    // Incremented from a JACK thread and read by the test, so it is atomic.
    std::atomic<int> count_{0};
};

JackRig::JackRig(const std::string& serverName, int period, Wiring wiring, JackServer::Mode mode)
    : period_(period)
{
    // -1 is a valid nice value as well as getpriority's error result, so errno must be cleared
    // first and tested after.
    errno = 0;
    oldNice_ = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        raised_ = ::setpriority(PRIO_PROCESS, 0, -15) == 0;
    server_ = std::make_unique<JackServer>(serverName, period, mode);
    if (!server_->running()) {
        problem_ = "jackd did not come up";
        return;
    }
    xruns_ = std::make_unique<XrunCounter>();
    if (wiring == Wiring::none)
        return;
    toUnit_ = std::make_unique<JackMidiThru>("korvatounit");
    fromUnit_ = std::make_unique<JackMidiThru>("korvafromunit");
    if (!toUnit_->active() || !fromUnit_->active())
        problem_ = "the thru clients did not come up";
}

JackRig::~JackRig()
{
    xruns_.reset();
    fromUnit_.reset();
    toUnit_.reset();
    server_.reset();
    if (raised_)
        ::setpriority(PRIO_PROCESS, 0, oldNice_);
}

std::string JackRig::xrunText() const
{
    // -1 tells "no counter, the server never came up" apart from a true count of 0.
    return " (xruns: " + std::to_string(xruns_ ? xruns_->count() : -1) + ")";
}
