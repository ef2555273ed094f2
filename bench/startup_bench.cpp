// Start-up: from process start to the main window's first paint, for the
// application and for a bare Qt Widgets window started the same way, run in
// turn (A B A B ...) so that both see the same machine. A private JACK server
// runs meanwhile, as the program's MIDI system. Prints each program's median,
// minimum and maximum, and the median of the pairwise ratios.
//   startup_bench [runs]
#include "jackserver.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPaintWaitMs = 30000;

void reap(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) != 0)
            return;
        ::usleep(20000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Seconds from fork to the child's first-paint byte; none when it never came.
std::optional<double> timeToFirstPaint(const char* program)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::setenv("KORVA_PAINT_FD", std::to_string(fds[1]).c_str(), 1);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::optional<double> seconds;
    if (pid > 0) {
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        if (::poll(&p, 1, kPaintWaitMs) == 1 && ::read(fds[0], &c, 1) == 1)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        reap(pid);
    }
    ::close(fds[0]);
    return seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return (v[(n - 1) / 2] + v[n / 2]) / 2;
}

void report(const char* name, const std::vector<double>& v)
{
    std::printf("%-12s median %6.1f ms  min %6.1f ms  max %6.1f ms  (%zu runs)\n", name, 1000 * median(v),
                1000 * *std::min_element(v.begin(), v.end()), 1000 * *std::max_element(v.begin(), v.end()),
                v.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    JackServer server("korva-startup-" + std::to_string(::getpid()));
    if (!server.running())
        std::fprintf(stderr, "startup_bench: no JACK server; the application starts without MIDI\n");

    std::vector<double> app, bare, ratio;
    timeToFirstPaint(KORVA_APP_STARTUP);  // warm-up: file caches, fonts
    timeToFirstPaint(KORVA_BARE_WINDOW);
    for (int i = 0; i < runs; ++i) {
        const auto a = timeToFirstPaint(KORVA_APP_STARTUP);
        const auto b = timeToFirstPaint(KORVA_BARE_WINDOW);
        if (!a || !b) {
            std::fprintf(stderr, "startup_bench: run %d: %s painted nothing\n", i + 1,
                         !a ? "the application" : "the bare window");
            return 1;
        }
        app.push_back(*a);
        bare.push_back(*b);
        ratio.push_back(*a / *b);
    }
    std::printf("process start to first paint, platform %s\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    report("application", app);
    report("bare window", bare);
    std::printf("ratio application / bare window: median %.2f\n", median(ratio));
    return 0;
}
