// Cost of one 38-byte system-exclusive send (a full firmware block) through
// the MIDI kit: over the in-memory service, and over a private JACK server
// with 1 or 40 other clients present (thru clients with two ports each, one
// of them the destination). A send only queues the message; the server's
// cycle carries it, so every 500 sends the clock stops while a cycle drains
// the queue.
#include "jackmidithru.h"
#include "jackserver.h"

#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/midiclient.h"
#include "platform/midikit/rtmidiservice.h"
#include "platform/midikit/sysexsendrequest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace midikit;

namespace {

ByteBuffer firmwareBlock()
{
    ByteBuffer b(38);
    b.set(0, 0xF0);
    b.set(1, 0x7E);
    b.set(2, 0x7F);
    b.set(3, 0x04);
    b.set(4, 28);
    for (int i = 5; i < 37; ++i)
        b.set(i, static_cast<std::uint8_t>(i));
    b.set(37, 0xF7);
    return b;
}

MidiEndpointPtr destinationNamed(const MidiClient& client, const QString& deviceName)
{
    for (int i = 0; i < client.numberOfDestinations(); ++i)
        if (auto e = client.getDestination(i); e && e->deviceName() == deviceName)
            return e;
    return nullptr;
}

void sendLoop(benchmark::State& state, SysexSendRequest& request, int pauseEvery,
              const std::function<void()>& drain)
{
    std::int64_t failed = 0;
    int n = 0;
    for (auto _ : state) {
        request.send();
        failed += request.lastError() != 0;
        if (++n == pauseEvery) {
            n = 0;
            state.PauseTiming();
            drain();
            state.ResumeTiming();
        }
    }
    state.counters["failed"] = static_cast<double>(failed);
}

void BM_SendInMemory(benchmark::State& state)
{
    MemoryMidiService service;
    const std::int32_t id = service.addDestination(QStringLiteral("unit"));
    MidiClient client(service);
    client.init(QStringLiteral("CoreMIDI"));
    SysexSendRequest request;
    request.setData(firmwareBlock());
    request.setDestination(client.getDestination(0));
    request.setLength(38);
    (void)id;
    sendLoop(state, request, 500, [&] { service.clearSent(); });
}
BENCHMARK(BM_SendInMemory)->Iterations(200000);

void BM_SendOverJack(benchmark::State& state)
{
    if (!JackServer::whyUnusable().empty()) {
        state.SkipWithError("JACK cannot be used here");
        return;
    }
    JackServer server("korva-sendbench-" + std::to_string(::getpid()));
    if (!server.running()) {
        state.SkipWithError("jackd did not come up");
        return;
    }
    std::vector<std::unique_ptr<JackMidiThru>> others;
    for (int i = 0; i < state.range(0); ++i)
        others.push_back(std::make_unique<JackMidiThru>("korvaother" + std::to_string(i)));
    {
        RtMidiService service;
        MidiClient client(service);
        client.init(QStringLiteral("CoreMIDI"));
        SysexSendRequest request;
        request.setData(firmwareBlock());
        request.setDestination(destinationNamed(client, QString::fromStdString(others.front()->inName())));
        request.setLength(38);
        request.send();  // wires the destination before the clock runs
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sendLoop(state, request, 500, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    }
    others.clear();
}
BENCHMARK(BM_SendOverJack)->Arg(1)->Arg(40)->Iterations(20000)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
