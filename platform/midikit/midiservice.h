#pragma once

#include "platform/bytebuffer.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace midikit {

// The longest message, in bytes, that a send carries: a longer one is refused
// with err::invalidParameter and nothing of it goes out. It fits a single
// JACK MIDI event at any period size and the ALSA sequencer's pool; the unit's
// messages are at most a few dozen bytes.
inline constexpr std::size_t kMaxMessageSize = 8192;

// The MIDI system under the kit classes. Two implementations: RtMidiService
// (ALSA sequencer or JACK) and MemoryMidiService (tests). The kit classes
// reach the current one through MidiService::current(); tests swap it with
// ScopedMidiService.
//
// Threading: every call is made on the Qt event thread, and every Receiver is
// called on that thread (an implementation whose system calls back on its own
// thread queues the bytes over, in arrival order).
class MidiService {
public:
    enum class Direction { source, destination };

    // The kit calls a test can make fail with a chosen error number
    // (MemoryMidiService::setFailure). Port creation, connects and sends fail
    // inside the test service's sessions; the others reach no service call,
    // so the kit asks failure() for them. The real service fails none on
    // purpose.
    enum class Call {
        clientInit,          // MidiClient::init: no handle, lastError = the number
        createPort,          // MidiClient::createInputPort / createOutputPort
        connectSource,       // MidiPort::connectSource
        sysexSend,           // SysexSendRequest::send
        packetSend,          // MidiClient::send
        fillList,            // MidiPacketList::fillList returns false
        findObject,          // MidiClient::findObjectByUniqueId finds nothing
        winInputOpen,        // WindowsMidiInput::open
        winInputStart,       // WindowsMidiInput::start
        winInputClose,       // WindowsMidiInput::close
        winOutputOpen,       // WindowsMidiOutput::open
        winOutputClose,      // WindowsMidiOutput::close
        winSendMessage,      // WindowsMidiOutput::sendMessage
        winSendData,         // WindowsMidiOutput::sendData
    };

    // How a message left the program; only the in-memory service records it.
    enum class SendKind { sysexRequest, packet, winShort, winLong };

    // What the system knows of one endpoint. A property that is nothing is
    // std::nullopt, which is not the same as an empty text.
    struct EndpointInfo {
        std::int32_t uniqueId = 0;          // never 0 for a listed endpoint
        Direction direction = Direction::source;
        std::optional<QString> name;
        std::optional<QString> model;
        std::optional<std::vector<std::uint8_t>> connectionIds;  // 4-byte big-endian IDs
        QString deviceName;                 // the Windows-style device name
    };

    // Data from one source: one or more packets, each the bytes of one
    // delivery. Called on the Qt event thread.
    using Receiver = std::function<void(std::int32_t sourceId, const std::vector<ByteBuffer>& packets)>;

    // One subscription to a source; destroying it stops delivery at once (no
    // Receiver call starts after the destructor has returned).
    class Connection {
    public:
        virtual ~Connection() = default;
        // False once the subscription can deliver nothing more (its source
        // went away, even if a source of the same name came back since).
        virtual bool alive() const { return true; }
    };

    // One client's session on the system. Kit objects share it, so it lives
    // as long as any client, port or endpoint made through it.
    class Session {
    public:
        virtual ~Session() = default;
        // Endpoints in a stable order.
        virtual std::vector<EndpointInfo> endpoints(Direction direction) = 0;
        // Either direction; nothing when no endpoint has the ID. By default a
        // walk over both listings.
        virtual std::optional<EndpointInfo> find(std::int32_t uniqueId);
        // 0 or an error number.
        virtual int createPort(Direction direction, const QString& name) = 0;
        // Subscribes to a source; on failure gives nullptr and sets error.
        virtual std::unique_ptr<Connection> connect(std::int32_t sourceId, Receiver receiver, int& error) = 0;
        // One complete message to a destination; 0 or an error number, also
        // when the message is longer than kMaxMessageSize or the destination
        // is gone.
        virtual int send(std::int32_t destinationId, std::span<const std::uint8_t> bytes, SendKind kind) = 0;
    };

    virtual ~MidiService() = default;

    // nullptr when the machine has no MIDI system: the client gets no handle.
    virtual std::shared_ptr<Session> openSession(const QString& clientName) = 0;

    // The error number a test has set for the call, else 0.
    virtual int failure(Call call) const;

    // Loss counters shown by WindowsMidi: long messages dropped because they
    // exceeded an input's buffer, and events that reached an input opened but
    // not yet started.
    std::int64_t dataLost() const { return dataLost_; }
    std::int64_t eventsLost() const { return eventsLost_; }
    void countDataLost() { ++dataLost_; }
    void countEventLost() { ++eventsLost_; }

    // The service the kit classes use now: the one installed by
    // ScopedMidiService, else the process's RtMidiService.
    static MidiService& current();
    // Installs a service (nullptr: back to the RtMidi one); gives the previous
    // installed one. Prefer ScopedMidiService.
    static MidiService* install(MidiService* service);

private:
    std::int64_t dataLost_ = 0;
    std::int64_t eventsLost_ = 0;
};

}  // namespace midikit
