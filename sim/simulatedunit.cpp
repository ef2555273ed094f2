#include "sim/simulatedunit.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kUniversalNonRealtime = 0x7E;
constexpr std::uint8_t kUniversalRealtime = 0x7F;
// MTC rate bits of the hours byte: 25 frames a second.
constexpr int kRate25 = 1;
constexpr int kFramesPerSecond = 25;

int blockIndex(std::uint8_t code)
{
    switch (code) {
    case 0x05: return 0;
    case 0x06: return 1;
    case 0x0C: return 2;
    default: return -1;
    }
}

}  // namespace

SimulatedUnit::SimulatedUnit()
    // HW 1.0, Core 2.5 build 0x001F, Main 1.3 build 0x00AA.
    : revision_{0x01, 0x00, 0x02, 0x05, 0x00, 0x1F, 0x01, 0x03, 0x00, 0xAA}
{
}

const SimulatedUnit::Block& SimulatedUnit::block(std::uint8_t code) const
{
    static const Block none{};
    const int i = blockIndex(code);
    return i < 0 ? none : blocks_[static_cast<std::size_t>(i)];
}

void SimulatedUnit::setBlock(std::uint8_t code, const Block& values)
{
    if (Block* b = blockFor(code))
        *b = values;
}

SimulatedUnit::Block* SimulatedUnit::blockFor(std::uint8_t code)
{
    const int i = blockIndex(code);
    return i < 0 ? nullptr : &blocks_[static_cast<std::size_t>(i)];
}

// F0 7E 7F code N, then each group of up to seven bytes with bit 7 cleared
// followed by the group's bit 7s (first byte in bit n-1), then F7.
SimulatedUnit::Message SimulatedUnit::unitMessage(std::uint8_t code, std::span<const std::uint8_t> payload)
{
    Message m{0xF0, kUniversalNonRealtime, 0x7F, code, static_cast<std::uint8_t>(payload.size() & 0x7F)};
    for (std::size_t start = 0; start < payload.size(); start += 7) {
        const std::size_t n = std::min<std::size_t>(7, payload.size() - start);
        std::uint8_t high = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t b = payload[start + i];
            m.push_back(b & 0x7F);
            if (b & 0x80)
                high |= static_cast<std::uint8_t>(1u << (n - 1 - i));
        }
        m.push_back(high);
    }
    m.push_back(0xF7);
    return m;
}

std::optional<std::vector<std::uint8_t>> SimulatedUnit::payloadOf(std::span<const std::uint8_t> message)
{
    if (message.size() < 6 || message[0] != 0xF0 || message[1] != kUniversalNonRealtime
        || message.back() != 0xF7)
        return std::nullopt;
    for (std::size_t i = 1; i + 1 < message.size(); ++i)
        if (message[i] & 0x80)
            return std::nullopt;
    const std::size_t n = message[4];
    const std::size_t groups = (n + 6) / 7;
    if (message.size() != n + groups + 6)
        return std::nullopt;
    std::vector<std::uint8_t> payload;
    payload.reserve(n);
    std::size_t at = 5;
    for (std::size_t left = n; left > 0;) {
        const std::size_t k = std::min<std::size_t>(7, left);
        const std::uint8_t high = message[at + k];
        for (std::size_t i = 0; i < k; ++i) {
            const bool bit7 = (high >> (k - 1 - i)) & 1;
            payload.push_back(static_cast<std::uint8_t>(message[at + i] | (bit7 ? 0x80 : 0)));
        }
        at += k + 1;
        left -= k;
    }
    return payload;
}

std::vector<SimulatedUnit::Message> SimulatedUnit::feed(std::span<const std::uint8_t> message)
{
    if (message.size() < 2 || message[0] != 0xF0 || message.back() != 0xF7)
        return {};
    if (message[1] == kUniversalNonRealtime) {
        const auto payload = payloadOf(message);
        if (!payload)
            return {};
        return unitCommand(message[3], *payload);
    }
    if (message[1] == kUniversalRealtime)
        return realtime(message);
    return {};
}

std::vector<SimulatedUnit::Message> SimulatedUnit::unitCommand(std::uint8_t code,
                                                               const std::vector<std::uint8_t>& payload)
{
    switch (code) {
    case 0x04: {  // firmware block; N = 0 ends the download
        if (firmwareComplete_) {
            firmware_.clear();
            firmwareBlocks_ = 0;
            firmwareComplete_ = false;
        }
        firmware_.insert(firmware_.end(), payload.begin(), payload.end());
        ++firmwareBlocks_;
        if (payload.empty()) {
            firmwareComplete_ = true;
            ++downloadsCompleted_;
        }
        switch (firmwareReply_) {
        case FirmwareReply::ack: return {kAck};
        case FirmwareReply::nak: return {kNak};
        case FirmwareReply::silent: return {};
        }
        return {};
    }
    case 0x05:
    case 0x06:
    case 0x0C:  // configuration write: offset, value
        if (payload.size() >= 2 && payload[0] < kBlockSize)
            (*blockFor(code))[payload[0]] = payload[1];
        return {};
    case 0x0A:  // GPIO outputs
        if (!payload.empty())
            gpioOutputs_ = payload[0];
        return {};
    case 0x11:  // revision request
        return {unitMessage(0x21, revision_)};
    case 0x14:  // GPIO input request
        return {unitMessage(0x24, std::span<const std::uint8_t>(&gpioInputs_, 1))};
    case 0x15:
    case 0x16:
    case 0x1C: {  // configuration request from a start offset: up to eight values that fit
        if (payload.empty())
            return {};
        const std::uint8_t start = payload[0];
        const Block& b = block(static_cast<std::uint8_t>(code - 0x10));
        std::vector<std::uint8_t> reply{start};
        for (std::size_t i = start; i < kBlockSize && i < std::size_t(start) + 8; ++i)
            reply.push_back(b[i]);
        return {unitMessage(static_cast<std::uint8_t>(code + 0x10), reply)};
    }
    default:  // reset, enable, configuration-written notice and the rest: no answer
        return {};
    }
}

std::vector<SimulatedUnit::Message> SimulatedUnit::realtime(std::span<const std::uint8_t> message)
{
    // F0 7F id 06 ... F7: MMC, passed on to the machine.
    if (message.size() >= 6 && message[3] == 0x06)
        transport_.emplace_back(message.begin(), message.end());
    // F0 7F id 06 44 06 01 hr mn sc fr 00 F7: MMC Locate, answered with the MTC full frame.
    if (message.size() == 13 && message[3] == 0x06 && message[4] == 0x44 && message[5] == 0x06
        && message[6] == 0x01) {
        for (std::size_t i = 7; i <= 10; ++i)
            if (message[i] & 0x80)
                return {};
        position_ = {message[7] & 0x1F, message[8], message[9], message[10]};
        // F0 7F 7F 01 01 hr mn sc fr F7
        return {{0xF0, 0x7F, 0x7F, 0x01, 0x01, message[7], message[8], message[9], message[10], 0xF7}};
    }
    // F0 7F id 06 02 F7: MMC Play.
    if (message.size() == 6 && message[3] == 0x06 && message[4] == 0x02)
        return quarterFrames();
    return {};
}

// Eight pieces a frame (frames, seconds, minutes, hours, low nibble first; the
// rate bits with the hours' high bit), for kPlayFrames frames from the
// position, which then stands after them.
std::vector<SimulatedUnit::Message> SimulatedUnit::quarterFrames()
{
    std::vector<Message> out;
    for (int f = 0; f < kPlayFrames; ++f) {
        const Position& p = position_;
        const int nibbles[8] = {
            p.frames & 0x0F,  (p.frames >> 4) & 0x01, p.seconds & 0x0F, (p.seconds >> 4) & 0x03,
            p.minutes & 0x0F, (p.minutes >> 4) & 0x03, p.hours & 0x0F,  ((p.hours >> 4) & 0x01) | (kRate25 << 1),
        };
        for (int piece = 0; piece < 8; ++piece)
            out.push_back({0xF1, static_cast<std::uint8_t>(piece << 4 | nibbles[piece])});
        Position& q = position_;
        if (++q.frames >= kFramesPerSecond) {
            q.frames = 0;
            if (++q.seconds >= 60) {
                q.seconds = 0;
                if (++q.minutes >= 60) {
                    q.minutes = 0;
                    if (++q.hours >= 24)
                        q.hours = 0;
                }
            }
        }
    }
    return out;
}
