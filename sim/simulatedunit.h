#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The Korva unit as the host sees it over MIDI, without any hardware: fed one
// complete received message at a time, it gives the messages the unit would
// send back. It keeps its own packing of the 7-bit payload groups, written
// apart from the host's, so each checks the other.
class SimulatedUnit {
public:
    using Message = std::vector<std::uint8_t>;
    static constexpr std::size_t kBlockSize = 33;
    using Block = std::array<std::uint8_t, kBlockSize>;
    using Revision = std::array<std::uint8_t, 10>;

    // How firmware blocks are answered.
    enum class FirmwareReply { ack, nak, silent };
    // Frames of quarter frames sent for one MMC Play.
    static constexpr int kPlayFrames = 4;

    SimulatedUnit();

    // One complete message from the host; gives the replies, in order. A
    // message the unit does not understand, or one that is malformed, gets
    // no reply and changes nothing.
    std::vector<Message> feed(std::span<const std::uint8_t> message);

    // Configuration block 5, 6 or 12 (any other code gives an all-zero block).
    const Block& block(std::uint8_t code) const;
    void setBlock(std::uint8_t code, const Block& values);

    const Revision& revision() const { return revision_; }
    void setRevision(const Revision& revision) { revision_ = revision; }
    void setGpioInputs(std::uint8_t bits) { gpioInputs_ = bits; }
    // The last GPIO output message's bits; none before the first.
    std::optional<std::uint8_t> gpioOutputs() const { return gpioOutputs_; }
    // Every MMC message received (commands and Locates), in order, as the
    // machine behind the unit would be told.
    const std::vector<Message>& transport() const { return transport_; }

    FirmwareReply firmwareReply() const { return firmwareReply_; }
    void setFirmwareReply(FirmwareReply reply) { firmwareReply_ = reply; }
    // The firmware bytes of the current (or last) download, in order.
    const std::vector<std::uint8_t>& firmware() const { return firmware_; }
    // True once the empty block has ended the download; the next block starts a new one.
    bool firmwareComplete() const { return firmwareComplete_; }
    int firmwareBlocks() const { return firmwareBlocks_; }
    // Downloads ended by an empty block so far.
    int downloadsCompleted() const { return downloadsCompleted_; }

    // The unit message F0 7E 7F code N packed-payload F7.
    static Message unitMessage(std::uint8_t code, std::span<const std::uint8_t> payload);
    // The payload of a well-formed unit message (length and 7-bit bytes agree
    // with its count), or none.
    static std::optional<std::vector<std::uint8_t>> payloadOf(std::span<const std::uint8_t> message);

    static inline const Message kAck{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
    static inline const Message kNak{0xF0, 0x7E, 0x7F, 0x7E, 0x00, 0xF7};

private:
    struct Position {
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
    };

    std::vector<Message> unitCommand(std::uint8_t code, const std::vector<std::uint8_t>& payload);
    std::vector<Message> realtime(std::span<const std::uint8_t> message);
    std::vector<Message> quarterFrames();
    Block* blockFor(std::uint8_t code);

    std::array<Block, 3> blocks_{};
    Revision revision_;
    std::uint8_t gpioInputs_ = 0;
    std::optional<std::uint8_t> gpioOutputs_;
    std::vector<Message> transport_;
    FirmwareReply firmwareReply_ = FirmwareReply::ack;
    std::vector<std::uint8_t> firmware_;
    bool firmwareComplete_ = false;
    int firmwareBlocks_ = 0;
    int downloadsCompleted_ = 0;
    Position position_;
};
