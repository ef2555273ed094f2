/*
 * Runs jackd as a child process. The constructor points JACK_DEFAULT_SERVER at the server's name
 * and calls start(), which forks jackd and polls answers() until a client can connect. pid_ says
 * whether there is a child to end: it is above zero from the fork until the child is waited for in
 * start(), kill() or stop(). kill() also sets killed_, which makes the destructor start the server
 * once more before it calls stop() and restores the variable.
 */
#include "jackserver.h"

#include "platform/midikit/rtmidiservice.h"

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Failed probes are expected while jackd is still coming up, so JACK's error messages go here and
// are dropped.
void quiet(const char*) {}

// Polls because waitpid has no time limit of its own. An exited child is reaped here, so its pid
// must not be signalled afterwards. An error from waitpid, such as no such child, also gives true,
// as there is nothing left to wait for.
bool waitExit(pid_t pid, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || r < 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

std::string JackServer::whyUnusable()
{
    if (!installed())
        return "jackd is not installed";
    if (midikit::RtMidiService::probe() == QLatin1String("alsa"))
        return "this machine has an ALSA sequencer, so MIDI does not go through JACK";
    return {};
}

bool JackServer::installed()
{
    return ::access("/usr/bin/jackd", X_OK) == 0;
}

bool JackServer::answers(const std::string& name)
{
    jack_set_error_function(&quiet);
    jack_status_t status{};
    // JackNoStartServer keeps the JACK library from launching a server itself, which would make
    // the probe succeed for the wrong reason. JackServerName makes it read the name passed last.
    jack_client_t* client = jack_client_open("korva-test-probe",
                                             static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                             &status, name.c_str());
    if (!client)
        return false;
    jack_client_close(client);
    return true;
}

JackServer::JackServer(std::string name, int period, Mode mode)
    : name_(std::move(name)), period_(period), mode_(mode)
{
    if (name_.empty())
        name_ = "korva-test-" + std::to_string(::getpid());
    // The old value is copied before setenv, which may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("JACK_DEFAULT_SERVER")) {
        hadPrevious_ = true;
        previous_ = old;
    }
    ::setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
    start();
}

bool JackServer::start()
{
    running_ = false;
    if (!installed() || pid_ > 0)
        return false;
    // Real time by default (see Mode); -r after -d dummy: the sample rate.
    // A long client timeout: on a loaded machine the server can be slow to
    // answer a client that opens.
    std::vector<std::string> args{"jackd", "-t", "10000", "-n", name_,
                                  "-d", "dummy", "-r", std::to_string(kSampleRate), "-p", std::to_string(period_)};
    // -S is an option of the server, so it goes before -d: what follows the driver name is read as
    // the driver's own options.
    if (mode_ == Mode::synchronous)
        args.insert(args.begin() + 1, "-S");
    // These pointers lead into the strings of args, so args must not change from here until the
    // exec.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The server dies with this process even when a test crashes. The
    // signal follows the thread that started it: make servers on the main
    // thread.
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between the fork and the prctl call, no death signal would come; a
        // changed parent pid shows that case.
        if (::getppid() != parent)
            ::_exit(1);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execv("/usr/bin/jackd", argv.data());
        ::_exit(127);
    }
    if (devnull >= 0)
        ::close(devnull);
    if (pid < 0)
        return false;
    pid_ = pid;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (answers(name_)) {
            running_ = true;
            killed_ = false;
            return true;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // jackd gave up
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After the time limit pid_ stays set, so the destructor's stop() still ends the slow child.
    return false;
}

void JackServer::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    waitExit(pid_, std::chrono::seconds(5));
    pid_ = -1;
    running_ = false;
    killed_ = true;
    // The clients' threads see the server's sockets close.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

void JackServer::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    // SIGTERM lets jackd clean up after itself; only a server that is still there after five
    // seconds is killed.
    if (!waitExit(pid_, std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        waitExit(pid_, std::chrono::seconds(5));
    }
    pid_ = -1;
}


JackServer::~JackServer()
{
    // kill() has set pid_ to -1, so start() does not refuse here.
    if (killed_)
        start();
    stop();
    if (hadPrevious_)
        ::setenv("JACK_DEFAULT_SERVER", previous_.c_str(), 1);
    else
        ::unsetenv("JACK_DEFAULT_SERVER");
}
