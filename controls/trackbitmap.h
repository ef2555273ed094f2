#pragma once

#include "platform/bytebuffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The 9-pin track bitmap of the track-arm panel and the messages that carry
// it. Bit n lies in byte n / 8 under the mask 1 << (n % 8): bits 0-6 are the
// special tracks A1 A2 A3 A4 V A I, bit 8 + k is track k + 1.
namespace trackbitmap {

constexpr std::size_t kBytes = 10;
constexpr std::size_t kPanelBytes = 9;  // special byte and 64 tracks
constexpr int kBits = static_cast<int>(kBytes) * 8;
constexpr int kFirstTrackBit = 8;
constexpr int kSpecialTracks = 7;

using Bitmap = std::array<std::uint8_t, kBytes>;

// Toggles bit n and returns its new state; a bit outside the bitmap is
// neither changed nor set.
bool toggle(Bitmap& bits, int n);
bool isset(const Bitmap& bits, int n);
// Sets bytes 0..8 to value (byte 9 is left alone).
void fillpanel(Bitmap& bits, std::uint8_t value);
// Copies min(n, 9) bytes from the front of src, never more than src holds.
void copyfrom(Bitmap& bits, std::span<const std::uint8_t> src, std::int32_t n);

// Loads the data bytes of a received 9-pin message (count in the low nibble of
// byte 0, data from byte 2) into bytes 0.. of the bitmap. A message shorter
// than its count announces, or empty, is not taken: none is returned. A count
// above 10 loads the first 10 data bytes. Otherwise the result says whether
// any byte changed.
std::optional<bool> load(Bitmap& bits, std::span<const std::uint8_t> msg);

// Track-arm command: 44 30 b0 b1 b2 b3 sum
std::string buildcmd(const Bitmap& bits);
// Track-arm status: 7N 30 bS .. bS+N-1, N = sel & 0F, S = sel >> 4. The data
// stop at the end of the bitmap and N counts the bytes actually sent.
std::string buildrectally(const Bitmap& bits, std::uint8_t sel);

// MIDI forms of the panel bytes 0..8, with the MMC track bitmap from
// midisr::p2midi:
// MMC WRITE of Track Record Ready: F0 7F id 06 40 0C 4F 0A r0 .. r9 F7
ByteBuffer midicmd(const Bitmap& bits, std::uint8_t id);
// MMC response of Track Record Ready: F0 7F id 07 4F 0A r0 .. r9 F7
ByteBuffer miditally(const Bitmap& bits, std::uint8_t id);

}  // namespace trackbitmap
