// Packing and unpacking of firmware blocks, and decoding of a realistic mixed
// input stream with every input row's text built.
#include "link/mainview.h"
#include "link/midisr.h"
#include "link/portsview.h"
#include "link/qzsr.h"
#include "link/sendentry.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Takes all three roles the decoder reports to, so one object receives everything. Input rows are
// turned into text as a real log would need; the other calls do next to nothing, which keeps the
// measured time on decoding and row building.
class RowBuilder final : public SendEntry, public PortsView, public MainView {
public:
    std::string row;
    std::size_t rows = 0;
    ConfigMirror mirror{};

    void outlong(const ByteBuffer&) override {}
    void addInputRow(const char* label, std::span<const std::uint8_t> bytes) override
    {
        // assign() reuses the string's capacity, so later rows seldom allocate.
        row.assign(label);
        qzsr::appendhex(row, bytes);
        benchmark::DoNotOptimize(row.data());
        ++rows;
    }
    void setMtcText(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void updpoz(const std::string& tc) override { benchmark::DoNotOptimize(tc.data()); }
    void setCorerev(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void setMainrev(const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    void gpinDisplay(std::uint8_t bits) override { benchmark::DoNotOptimize(bits); }
    ConfigMirror& configMirror(std::uint8_t) override { return mirror; }
    void updconf() override {}
    void descClear() override {}
    void descAddRow(const std::string&) override {}
    void setDCount(const std::string&) override {}
    void setKResetEnabled(bool) override {}
};

// Lays out 28 data bytes from offset 5 and leaves a gap after every seventh: k = 6 goes to 11, k =
// 7 to 13, and the last, k = 27, to 35. The values wrap at 256 and fall on both sides of 0x7F.
ByteBuffer firmwareBlock()
{
    ByteBuffer mb(40);
    mb.set(3, 0x04);
    mb.set(4, 28);
    for (int k = 0; k < 28; ++k)
        mb.set(5 + k + k / 7, static_cast<std::uint8_t>(0x5A + 31 * k));
    return mb;
}

void PackFirmwareBlock(benchmark::State& state)
{
    const ByteBuffer prepared = firmwareBlock();
    for (auto _ : state) {
        // frame8bit works in place, so each iteration needs an unpacked copy; the copying is part
        // of the measured time.
        ByteBuffer mb = prepared;
        midisr::frame8bit(mb);
        benchmark::DoNotOptimize(mb.data());
    }
    // Counts the 28 data bytes rather than the whole buffer, so packing and unpacking rates
    // compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 28);
}
BENCHMARK(PackFirmwareBlock);

void UnpackFirmwareBlock(benchmark::State& state)
{
    ByteBuffer packed = firmwareBlock();
    // Packed once, outside the timed loop.
    midisr::frame8bit(packed);
    for (auto _ : state) {
        ByteBuffer mb = packed;
        midisr::m72h8(mb);
        benchmark::DoNotOptimize(mb.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 28);
}
BENCHMARK(UnpackFirmwareBlock);

// What a unit sends during a session: MTC while playing, clock, ACKs during a
// firmware update, configuration and revision replies, some channel traffic
// and a system-exclusive message that arrives in two pieces.
std::vector<ByteBuffer> mixedStream()
{
    std::vector<ByteBuffer> s;
    for (int frame = 0; frame < 8; ++frame) {
        // The high nibble carries the piece number and the low one a changing digit: frame 7,
        // piece 5 gives 0x52.
        for (int piece = 0; piece < 8; ++piece)
            s.push_back(ByteBuffer{0xF1, static_cast<std::uint8_t>(piece << 4 | (frame + piece) % 10)});
        s.push_back(ByteBuffer{0xF8});
    }
    for (int i = 0; i < 16; ++i)
        s.push_back(ByteBuffer{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7});
    s.push_back(ByteBuffer{0xF0, 0x7E, 0x7F, 0x26, 0x09, 0x00, 1, 2, 3, 4, 5, 6, 0x00, 7, 8, 0x00, 0xF7});
    s.push_back(ByteBuffer{0xF0, 0x7E, 0x7F, 0x21, 0x0A, 1, 2, 3, 4, 5, 6, 0x0A, 0, 0x0B, 0x0C, 0x0D, 0, 0xF7});
    s.push_back(ByteBuffer{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x61, 0x02, 0x03, 0x04, 0xF7});
    s.push_back(ByteBuffer{0xB0, 0x07, 0x64});
    s.push_back(ByteBuffer{0x80, 0x40, 0x00});
    s.push_back(ByteBuffer{0x90, 0x40, 0x7F});
    // This message has no closing 0xF7; the next entry completes it, so the two must stay adjacent
    // and in this order.
    s.push_back(ByteBuffer{0xF0, 0x7E, 0x7F});
    s.push_back(ByteBuffer{0x24, 0x01, 0x25, 0x01, 0xF7});
    return s;
}

// The decoder's state lives outside this function, which the library may call several times, so it
// is reset on entry and again before the sink goes out of scope. One iteration decodes the whole
// stream.
void DecodeMixedStream(benchmark::State& state)
{
    RowBuilder sink;
    midisr::reset();
    midisr::init();
    midisr::setSendEntry(&sink);
    midisr::setPortsView(&sink);
    midisr::setMainView(&sink);
    const std::vector<ByteBuffer> stream = mixedStream();
    std::int64_t bytes = 0;
    for (const ByteBuffer& p : stream)
        bytes += static_cast<std::int64_t>(p.size());
    for (auto _ : state)
        for (const ByteBuffer& p : stream)
            midisr::parsemidimb3(p);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    // sink.rows accumulates over all iterations, and kIsRate divides it by the elapsed time to
    // give rows per second.
    state.counters["rows"] = benchmark::Counter(static_cast<double>(sink.rows), benchmark::Counter::kIsRate);
    midisr::reset();
}
BENCHMARK(DecodeMixedStream);

}  // namespace

BENCHMARK_MAIN();
