#pragma once

#include "platform/bytebuffer.h"

#include <QFile>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class MainView;
class PortsView;
class SendEntry;

// The protocol module: builds every message for the Korva unit, decodes what
// it sends, and runs the firmware download.
namespace midisr {

// Module state: one for the whole program.
extern std::uint8_t midistd;     // MTC type bits added to every Locate's hours (25 fps)
extern std::uint8_t midiidbyte;  // device id of every outgoing message (all devices)
extern bool update;              // echo suppression: no configuration writes while set
extern bool downfw;              // a firmware download is running
extern std::int32_t sentlen;     // firmware bytes sent so far
extern std::unique_ptr<QFile> stream;  // the open firmware file
extern std::unique_ptr<ByteBuffer> sysxmb;  // reassembly buffer, made by init()
extern std::int32_t sysxlen;
extern bool sysxoverflow;  // a split message outgrew the buffer: dropped at its F7
extern std::int32_t qff, qfs, qfm, qfh;  // MTC position assembled from quarter frames

// Where messages go and what the decoder writes into; nullptr disconnects.
void setSendEntry(SendEntry* entry);
void setPortsView(PortsView* view);
void setMainView(MainView* view);
// Puts the module state back to its values at program start.
void reset();

void init();

// Builders: each sends one finished message.
void cmd7e(std::uint8_t code);
void rqconfig(std::uint8_t code, std::uint8_t offset);
void setconfig(std::uint8_t block, std::uint8_t offset, std::uint8_t value);
void midicmd1(std::int32_t type);
void midilocate(std::string_view tc);
void midi8bit(ByteBuffer& mb);
// midi8bit without the send: frames and packs a prepared message in place.
void frame8bit(ByteBuffer& mb);
void h82m7(ByteBuffer& mb, std::int32_t start, std::int32_t n);
void m7h8(ByteBuffer& mb, std::int32_t n, std::int32_t src, std::int32_t dst);
void m72h8(ByteBuffer& mb);
void p2midi(const ByteBuffer& src, ByteBuffer& dst);

// Decoder: one received packet or message each.
void parsemidimb3(const ByteBuffer& mb);
void parsemidi(const ByteBuffer& mb);
void parsesyscommon(const ByteBuffer& mb);
void sysxstart(const ByteBuffer& mb);
void sysxdata(const ByteBuffer& mb);
void parsesysx(const ByteBuffer& mb, std::int32_t count);
void parseMTC(std::uint8_t ch);
void parsemidistr(std::string_view s);

// Firmware download.
enum class FirmwareChoice {
    chosen,     // the file is open and downfw is set
    cancelled,  // the dialog was cancelled: downfw is cleared
    refused,    // the file is not one to send, and the user was told why
};
FirmwareChoice initdownfware();
void binsend();

}  // namespace midisr
