#pragma once

#include "platform/bytebuffer.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Stateless helpers shared by every part of the program: timecode texts and
// frame counts, BCD, the 9-pin checksum, bit arrays, key captions, hex texts
// and the two file choosers.
namespace qzsr {

// Timecode standards: 0 is 25 frames a second, 1 is 30.
constexpr std::int32_t kStd25 = 0;
constexpr std::int32_t kStd30 = 1;

// A decimal number read the way the whole program reads numbers from text:
// leading blanks, an optional sign, digits and an optional fraction, taken
// whole (toward zero); anything else reads as 0.
std::int32_t val(std::string_view s);
// Field k (0 hours, 1 minutes, 2 seconds, 3 frames) of a timecode text, read by
// position: characters 0-1, 3-4, 6-7 and the last two; missing characters give
// an empty field, which reads as 0.
std::int32_t tcfield(std::string_view tc, int k);

std::string frms2str(double frames, std::int32_t std);
std::int32_t str2frms(std::string_view tc, std::int32_t std);
std::string inctcstr(std::string_view tc, std::int32_t std);
std::string dectcstr(std::string_view tc, std::int32_t std);
std::string i2s(std::int32_t n);

std::string bcdchr(std::string_view s);
std::string appendtcstr(std::string_view s, std::string_view tc);
std::string bcd2text(std::uint8_t b);

std::string appendsum(std::string_view s);

std::uint8_t getbit(std::int32_t n);
bool isbitset(std::span<const std::uint8_t> bits, std::int32_t n);
bool xorbit(std::span<std::uint8_t> bits, std::int32_t n);

std::string cmd2caption(std::int32_t cmd);

std::string byte2hex(std::uint8_t b);
std::string mb2hex(std::span<const std::uint8_t> bytes, std::int32_t n);
inline std::string mb2hex(const ByteBuffer& mb, std::int32_t n) { return mb2hex(mb.bytes(), n); }
// Appends mb2hex of all of bytes to out (the traffic logs build rows with it).
void appendhex(std::string& out, std::span<const std::uint8_t> bytes);

// Firmware file chooser: the chosen file's path, or none when cancelled.
std::optional<QString> openbinfile();
// Manual chooser: opens the chosen PDF with the system's viewer, or tells the
// user why it could not.
void openpdffile();

}  // namespace qzsr
