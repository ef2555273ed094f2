// korva_sim_unit: plays the Korva unit on the MIDI system until it is killed.
//   korva_sim_unit [--input <source> --output <destination>] [--mode ack|nak|silent] [--firmware <file>]
// With --input and --output it uses those endpoints of other programs; without
// them it offers two ports of its own, prints the names a host picks them by
// ("host output: <name>", "host input: <name>"). Prints "ready" once its
// ports are in use, and "firmware <bytes>" each time a download has ended
// (after writing the file, when one was named).
#include "sim/simulatedunit.h"
#include "sim/simulatedunitports.h"
#include "sim/virtualunitports.h"

#include "platform/midikit/midiservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

bool writeFirmware(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto n = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), n) != n) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Calls open every 100 ms until it gives true (MIDI systems and endpoints may
// appear after the program starts), then prints "ready"; reports each new
// reason for waiting.
template <typename Open, typename Problem>
void openWhenPossible(QTimer& retry, Open open, Problem problem)
{
    auto attempt = [&retry, open, problem, last = QString()]() mutable {
        if (open()) {
            retry.stop();
            std::printf("ready\n");
            std::fflush(stdout);
        } else if (problem() != last) {
            last = problem();
            std::fprintf(stderr, "korva_sim_unit: waiting: %s\n", qPrintable(last));
        }
    };
    QObject::connect(&retry, &QTimer::timeout, attempt);
    retry.start(100);
    attempt();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Plays the Korva unit on a MIDI source and destination, or, without\n"
                                     "--input and --output, on two MIDI ports of its own.");
    parser.addHelpOption();
    const QCommandLineOption input("input", "Source the host's messages arrive on.", "source");
    const QCommandLineOption output("output", "Destination the replies go to.", "destination");
    const QCommandLineOption mode("mode", "Answer to firmware blocks: ack, nak or silent.", "mode", "ack");
    const QCommandLineOption firmware("firmware", "File the received firmware is written to.", "file");
    parser.addOptions({input, output, mode, firmware});
    parser.process(app);

    if (parser.isSet(input) != parser.isSet(output)) {
        std::fprintf(stderr, "korva_sim_unit: --input and --output go together\n");
        return 2;
    }
    const bool ownPorts = !parser.isSet(input);
    SimulatedUnit unit;
    const QString m = parser.value(mode);
    if (m == "ack")
        unit.setFirmwareReply(SimulatedUnit::FirmwareReply::ack);
    else if (m == "nak")
        unit.setFirmwareReply(SimulatedUnit::FirmwareReply::nak);
    else if (m == "silent")
        unit.setFirmwareReply(SimulatedUnit::FirmwareReply::silent);
    else {
        std::fprintf(stderr, "korva_sim_unit: unknown mode \"%s\"\n", qPrintable(m));
        return 2;
    }

    // SIGTERM and SIGINT end the event loop, so the MIDI client closes cleanly.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    const QString firmwarePath = parser.value(firmware);
    auto reportDownload = [&] {
        if (!firmwarePath.isEmpty() && !writeFirmware(firmwarePath, unit.firmware()))
            std::fprintf(stderr, "korva_sim_unit: cannot write %s\n", qPrintable(firmwarePath));
        std::printf("firmware %zu\n", unit.firmware().size());
        std::fflush(stdout);
    };

    QTimer retry;
    std::optional<VirtualUnitPorts> ownPortPair;
    std::optional<SimulatedUnitPorts> ports;
    if (ownPorts) {
        std::printf("host output: %s\nhost input: %s\n", qPrintable(VirtualUnitPorts::inputName()),
                    qPrintable(VirtualUnitPorts::outputName()));
        ownPortPair.emplace(unit);
        QObject::connect(&*ownPortPair, &VirtualUnitPorts::firmwareComplete, reportDownload);
        openWhenPossible(retry, [&] { return ownPortPair->open(); }, [&] { return ownPortPair->lastProblem(); });
    } else {
        ports.emplace(unit, midikit::MidiService::current());
        QObject::connect(&*ports, &SimulatedUnitPorts::firmwareComplete, reportDownload);
        openWhenPossible(retry, [&] { return ports->open(parser.value(input), parser.value(output)); },
                         [&] { return ports->lastProblem(); });
    }

    const int rc = app.exec();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    return rc;
}
