/*
 * Edits the caller's track bitmap and turns it into outgoing messages. The 9-pin builders copy
 * bitmap bytes straight into a string, while both MIDI builders start from mmcbitmap, which has
 * midisr::p2midi convert the nine panel bytes. Nothing is kept between calls, and bit numbers are
 * range-checked before qzsr sees them.
 */
#include "controls/trackbitmap.h"

#include "link/midisr.h"
#include "link/qzsr.h"

#include <algorithm>

namespace trackbitmap {

namespace {

bool inside(int n) { return n >= 0 && n < kBits; }

constexpr std::uint8_t kTrackRecordReady = 0x4F;
constexpr std::uint8_t kBitmapLength = 10;

// The MMC track bitmap of bytes 0..8: p2midi reads a 9-pin message (data from
// byte 2) and writes r0..r9 at 6..15 of its destination.
ByteBuffer mmcbitmap(const Bitmap& bits)
{
    ByteBuffer src(2 + kPanelBytes);
    for (std::size_t i = 0; i < kPanelBytes; ++i)
        src.set(static_cast<std::ptrdiff_t>(2 + i), bits[i]);
    ByteBuffer dst(6 + kBitmapLength);
    midisr::p2midi(src, dst);
    return dst;
}

}  // namespace

bool toggle(Bitmap& bits, int n)
{
    return inside(n) && qzsr::xorbit(bits, n);
}

bool isset(const Bitmap& bits, int n)
{
    return inside(n) && qzsr::isbitset(bits, n);
}

void fillpanel(Bitmap& bits, std::uint8_t value)
{
    std::fill_n(bits.begin(), kPanelBytes, value);
}

void copyfrom(Bitmap& bits, std::span<const std::uint8_t> src, std::int32_t n)
{
    // A negative n is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    const std::size_t m = std::min({static_cast<std::size_t>(std::max(n, 0)), kPanelBytes, src.size()});
    std::copy_n(src.begin(), m, bits.begin());
}

std::optional<bool> load(Bitmap& bits, std::span<const std::uint8_t> msg)
{
    if (msg.empty())
        return std::nullopt;
    const std::size_t count = msg[0] & 0x0F;
    // The data start at byte 2, so a count of 4 needs at least 6 bytes. Checking first leaves the
    // bitmap untouched by a short message.
    if (msg.size() < count + 2)
        return std::nullopt;
    bool changed = false;
    for (std::size_t i = 0; i < std::min(count, kBytes); ++i) {
        if (bits[i] != msg[i + 2]) {
            bits[i] = msg[i + 2];
            changed = true;
        }
    }
    return changed;
}

std::string buildcmd(const Bitmap& bits)
{
    std::string s;
    s += static_cast<char>(0x44);
    s += static_cast<char>(0x30);
    for (std::size_t i = 0; i < 4; ++i)
        s += static_cast<char>(bits[i]);
    return qzsr::appendsum(s);
}

std::string buildrectally(const Bitmap& bits, std::uint8_t sel)
{
    const std::size_t start = sel >> 4;
    const std::size_t wanted = sel & 0x0F;
    // With sel 84 the start is 8 and only bytes 8 and 9 remain, so n is 2 and the reply opens with
    // 72. A start of 10 or more gives 0 without reaching the subtraction, which would wrap.
    const std::size_t n = start < kBytes ? std::min(wanted, kBytes - start) : 0;
    std::string s;
    s += static_cast<char>(0x70 + n);
    s += static_cast<char>(0x30);
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(bits[start + i]);
    return s;
}

ByteBuffer midicmd(const Bitmap& bits, std::uint8_t id)
{
    const ByteBuffer r = mmcbitmap(bits);
    // F0 7F id 06 40 0C 4F 0A r0 .. r9 F7
    ByteBuffer mb{0xF0, 0x7F, id, 0x06, 0x40, 2 + kBitmapLength, kTrackRecordReady, kBitmapLength};
    // Eight header bytes, ten bitmap bytes and the F7 make 19. The 0C in the header counts 4F, the
    // length byte and the ten bitmap bytes.
    mb.resize(8 + kBitmapLength + 1);
    for (int i = 0; i < kBitmapLength; ++i)
        mb.set(8 + i, r.get(6 + i));
    mb.set(8 + kBitmapLength, 0xF7);
    return mb;
}

ByteBuffer miditally(const Bitmap& bits, std::uint8_t id)
{
    // F0 7F id 07 4F 0A r0 .. r9 F7: p2midi's offsets 6..15 are the response's
    ByteBuffer mb = mmcbitmap(bits);
    // The bitmap already lies at 6..15, so only the header before it and the F7 at 16 are written.
    mb.resize(6 + kBitmapLength + 1);
    const std::uint8_t head[] = {0xF0, 0x7F, id, 0x07, kTrackRecordReady, kBitmapLength};
    for (int i = 0; i < 6; ++i)
        mb.set(i, head[i]);
    mb.set(6 + kBitmapLength, 0xF7);
    return mb;
}

}  // namespace trackbitmap
