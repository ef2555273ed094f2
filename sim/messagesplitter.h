#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Cuts the bytes arriving on a MIDI input, however they are split into
// packets, into complete messages: a system-exclusive message once its F7
// arrives (real-time bytes inside it come out on their own, at once),
// channel and system common messages once they hold all their data bytes,
// with running status for channel messages.
class MessageSplitter {
public:
    using Message = std::vector<std::uint8_t>;
    using Sink = std::function<void(const Message&)>;

    // A system-exclusive message longer than this is dropped whole.
    static constexpr std::size_t kMaxSysex = 4096;

    explicit MessageSplitter(Sink sink) : sink_(std::move(sink)) {}

    void feed(std::span<const std::uint8_t> bytes);

private:
    void feedByte(std::uint8_t b);

    Sink sink_;
    Message sysex_;
    bool inSysex_ = false;
    bool overflow_ = false;
    Message pending_;
    std::size_t need_ = 0;          // bytes of the pending message, status included
    std::uint8_t runningStatus_ = 0;
};
