#pragma once

#include "sim/messagesplitter.h"
#include "sim/simulatedunit.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// What runs between a simulated unit and its MIDI ports, whatever they are:
// the bytes that arrive, however they are split, go to the unit message by
// message, and the replies to each message go to the sender together.
class UnitExchange {
public:
    using Send = std::function<void(const std::vector<SimulatedUnit::Message>&)>;
    using Notify = std::function<void()>;

    // downloadEnded runs each time the empty firmware block has ended a
    // download, after its reply was sent.
    UnitExchange(SimulatedUnit& unit, Send send, Notify downloadEnded);

    void feed(std::span<const std::uint8_t> bytes) { splitter_.feed(bytes); }

private:
    void onMessage(const MessageSplitter::Message& message);

    SimulatedUnit& unit_;
    Send send_;
    Notify downloadEnded_;
    MessageSplitter splitter_;
};
