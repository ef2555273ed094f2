// Feeds arbitrary packet sequences to the MIDI input decoder, through every
// entry the back ends use, with rows formatted as the traffic log would.
#include "link/mainview.h"
#include "link/midisr.h"
#include "link/portsview.h"
#include "link/qzsr.h"
#include "link/sendentry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Plays all three interfaces the decoder reports to. Most overrides add sizes to one counter, so
// the data handed over is at least measured, and the list calls do nothing.
class Sink final : public SendEntry, public PortsView, public MainView {
public:
    std::size_t seen = 0;
    ConfigMirror mirrors[3]{};

    void outlong(const ByteBuffer& mb) override { seen += mb.size(); }
    void addInputRow(const char* label, std::span<const std::uint8_t> bytes) override
    {
        // The row is put together only to run the hex formatter over the input bytes; afterwards
        // just its length is kept.
        std::string row = label;
        qzsr::appendhex(row, bytes);
        seen += row.size();
    }
    void setMtcText(const std::string& text) override { seen += text.size(); }
    void updpoz(const std::string& tc) override { seen += tc.size(); }
    void setCorerev(const std::string& text) override { seen += text.size(); }
    void setMainrev(const std::string& text) override { seen += text.size(); }
    void gpinDisplay(std::uint8_t bits) override { seen += bits; }
    ConfigMirror& configMirror(std::uint8_t block) override
    {
        // Blocks 5 and 6 have their own mirror and any other number shares the third, so the index
        // stays in range for all 256 values.
        return mirrors[block == 5 ? 0 : block == 6 ? 1 : 2];
    }
    void updconf() override { ++seen; }
    void descClear() override {}
    void descAddRow(const std::string&) override {}
    void setDCount(const std::string&) override {}
    void setKResetEnabled(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the pointers given to midisr below stay valid after this call returns. The reset
    // comes first, before the pointers are set and before the optional init().
    static Sink sink;
    midisr::reset();
    midisr::setSendEntry(&sink);
    midisr::setPortsView(&sink);
    midisr::setMainView(&sink);
    if (size > 0 && (data[0] & 1))
        midisr::init();  // also run without the reassembly buffer made

    // Each packet: one control byte (entry point and length), then its bytes.
    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t control = data[at++];
        // The low six bits ask for 0 to 63 bytes, cut to what is left. Control 0x85 with three
        // bytes left asks for 5, gets 3, and its top bits (2) choose parsemidi. A length of 0
        // gives an empty packet, and the loop still advances by the control byte.
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        const ByteBuffer packet(std::span(data + at, length));
        at += length;
        switch (control >> 6) {
        case 0:
        case 1: midisr::parsemidimb3(packet); break;
        case 2: midisr::parsemidi(packet); break;
        default:
            midisr::parsemidistr(std::string_view(reinterpret_cast<const char*>(packet.data()), length));
            break;
        }
    }
    return 0;
}
