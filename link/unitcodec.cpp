#include "link/midisr.h"
#include "link/midisr_targets.h"
#include "link/qzsr.h"
#include "link/sendentry.h"

#include <array>
#include <span>

namespace midisr {
namespace {

void send(const ByteBuffer& mb)
{
    if (SendEntry* entry = sendTarget())
        entry->outlong(mb);
}

// Frames a unit message around an unpacked payload and sends it. Payload
// bytes of 0x80 and more travel in the high-bit bytes like any packed payload,
// so every byte between F0 and F7 stays a data byte.
void sendUnitMessage(std::uint8_t code, std::span<const std::uint8_t> payload)
{
    const auto n = static_cast<std::int32_t>(payload.size());
    ByteBuffer mb(static_cast<std::size_t>(n + (n + 6) / 7 + 6));
    mb.set(3, code & 0x7F);
    mb.set(4, static_cast<std::uint8_t>(n));
    for (std::int32_t k = 0; k < n; ++k)
        mb.set(5 + k + k / 7, payload[static_cast<std::size_t>(k)]);
    midi8bit(mb);
}

}  // namespace

void cmd7e(std::uint8_t code)
{
    // F0 7E id code 00 F7
    sendUnitMessage(code, {});
}

void rqconfig(std::uint8_t code, std::uint8_t offset)
{
    // F0 7E id code 01 offset 00 F7
    const std::array<std::uint8_t, 1> payload{offset};
    sendUnitMessage(code, payload);
}

void setconfig(std::uint8_t block, std::uint8_t offset, std::uint8_t value)
{
    if (update)
        return;
    // F0 7E id block 02 offset value 00 F7, then the configuration-written notice
    const std::array<std::uint8_t, 2> payload{offset, value};
    sendUnitMessage(block, payload);
    cmd7e(0x07);
}

void midicmd1(std::int32_t type)
{
    std::uint8_t command = 0x00;
    switch (type) {
    case 1: command = 0x01; break;  // stop
    case 2: command = 0x09; break;  // pause
    case 3: command = 0x02; break;  // play
    case 5: command = 0x04; break;  // fast forward
    case 6: command = 0x05; break;  // rewind
    default: break;                 // no MMC command of its own
    }
    // F0 7F id 06 command F7
    send(ByteBuffer{0xF0, 0x7F, midiidbyte, 0x06, command, 0xF7});
}

void midilocate(std::string_view tc)
{
    // Fields are kept to seven bits: a larger value would end the message early.
    auto field = [&](int k, std::int32_t add = 0) {
        return static_cast<std::uint8_t>((qzsr::tcfield(tc, k) + add) & 0x7F);
    };
    // F0 7F id 06 44 06 01 hr mn sc fr 00 F7
    send(ByteBuffer{0xF0, 0x7F, midiidbyte, 0x06, 0x44, 0x06, 0x01, field(0, midistd), field(1),
                    field(2), field(3), 0x00, 0xF7});
}

void frame8bit(ByteBuffer& mb)
{
    const std::int32_t n = mb.get(4);
    const std::int32_t groups = n / 7 + (n % 7 != 0 ? 1 : 0);
    const auto length = static_cast<std::size_t>(n + groups + 6);
    if (mb.size() < length)
        mb.resize(length);
    mb.set(0, 0xF0);
    mb.set(1, 0x7E);
    mb.set(2, midiidbyte);
    for (std::int32_t g = 0; g < groups; ++g)
        h82m7(mb, 5 + 8 * g, 7 * (g + 1) <= n ? 7 : n - 7 * g);
    mb.set(5 + n + groups, 0xF7);
    mb.resize(length);
}

void midi8bit(ByteBuffer& mb)
{
    frame8bit(mb);
    send(mb);
}

void h82m7(ByteBuffer& mb, std::int32_t start, std::int32_t n)
{
    std::uint8_t h = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        h = static_cast<std::uint8_t>(h << 1);
        const std::uint8_t b = mb.get(start + i);
        if (b & 0x80) {
            mb.set(start + i, b & 0x7F);
            h |= 0x01;
        }
    }
    mb.set(start + n, h);
}

void m7h8(ByteBuffer& mb, std::int32_t n, std::int32_t src, std::int32_t dst)
{
    if (n < 1 || n > 7 || src < 0 || !mb.inside(src + n))
        return;  // the group's high-bit byte is not in the buffer: it stays packed
    auto h = static_cast<std::uint8_t>(mb.get(src + n) << (7 - n));
    for (std::int32_t i = 0; i < n; ++i) {
        h = static_cast<std::uint8_t>(h << 1);
        mb.set(dst + i, static_cast<std::uint8_t>(mb.get(src + i) + ((h & 0x80) ? 128 : 0)));
    }
}

void m72h8(ByteBuffer& mb)
{
    std::int32_t n = mb.get(4);
    std::int32_t src = 5;
    std::int32_t dst = 5;
    while (n > 7) {
        m7h8(mb, 7, src, dst);
        src += 8;
        dst += 7;
        n -= 7;
    }
    if (n > 0)
        m7h8(mb, n, src, dst);
}

void p2midi(const ByteBuffer& src, ByteBuffer& dst)
{
    // 9-pin bitmap: bit b at source byte 2 + b / 8; MMC bitmap: seven bits a byte.
    auto nine = [&](int b) { return (src.get(2 + b / 8) >> (b % 8)) & 1; };
    std::array<std::uint8_t, 10> r{};
    r[0] = static_cast<std::uint8_t>(nine(4) | nine(2) << 2 | nine(0) << 3 | nine(1) << 4);
    for (int track = 1; track <= 63; ++track) {
        const int at = track + 4;
        r[static_cast<std::size_t>(at / 7)] |= static_cast<std::uint8_t>(nine(7 + track) << (at % 7));
    }
    for (int i = 0; i < 10; ++i)
        dst.set(6 + i, r[static_cast<std::size_t>(i)]);
}

}  // namespace midisr
