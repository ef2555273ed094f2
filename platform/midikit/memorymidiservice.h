#pragma once

#include "platform/bytebuffer.h"
#include "platform/midikit/midiservice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace midikit {

// A MIDI system in memory, for tests. The test adds and removes endpoints,
// sets their properties, injects packets into sources and reads what was sent
// to destinations. Everything is synchronous: inject() calls the receivers of
// that source before it returns, on the calling (event) thread.
//
// Kit objects made on it must not outlive it (sessions may: they keep the
// state alive, but the kit objects also call failure()).
class MemoryMidiService : public MidiService {
public:
    struct Sent {
        std::int32_t destinationId;
        SendKind kind;
        ByteBuffer bytes;
    };

    MemoryMidiService();
    ~MemoryMidiService() override;

    // False: the machine has no MIDI system (no session, client without
    // handle, Windows devices err::winNoDriver).
    void setAvailable(bool available);

    // Endpoints are listed in the order they were added. uniqueId 0 picks a
    // new one; a chosen ID already in use gives 0 and adds nothing. A name or
    // model of nullopt means the property is absent.
    std::int32_t addSource(std::optional<QString> name, std::optional<QString> model = QString(),
                           std::int32_t uniqueId = 0);
    std::int32_t addDestination(std::optional<QString> name, std::optional<QString> model = QString(),
                                std::int32_t uniqueId = 0);
    void removeEndpoint(std::int32_t uniqueId);
    void setName(std::int32_t uniqueId, std::optional<QString> name);
    void setModel(std::int32_t uniqueId, std::optional<QString> model);
    // The connection property's raw bytes; nullopt: not held as data.
    void setConnectionData(std::int32_t uniqueId, std::optional<QByteArray> bytes);
    // The bytes of the IDs, each 4 bytes big-endian.
    static QByteArray connectionIds(std::initializer_list<std::int32_t> ids);

    // One delivery of the packets, as one packet list, to every connection
    // to the source. Nothing happens for an unknown source.
    void inject(std::int32_t sourceId, const std::vector<ByteBuffer>& packets);
    void inject(std::int32_t sourceId, const ByteBuffer& packet) { inject(sourceId, std::vector<ByteBuffer>{packet}); }

    // Everything sent, in order; and the messages sent to one destination.
    const std::vector<Sent>& sent() const;
    std::vector<ByteBuffer> sentTo(std::int32_t destinationId) const;
    void clearSent();

    // Live connections to a source (all sessions).
    int connectionCount(std::int32_t sourceId) const;
    // Ports made so far, all sessions: (direction, name) in order.
    std::vector<std::pair<Direction, QString>> ports() const;
    // Sessions opened so far, with their client names.
    std::vector<QString> sessions() const;

    // From now on the call fails with the error number (0: succeeds again).
    // Port creation, connects and sends fail in this service's sessions; the
    // calls that reach no service ask failure().
    void setFailure(Call call, int error);
    void clearFailures();

    std::shared_ptr<Session> openSession(const QString& clientName) override;
    int failure(Call call) const override;

    struct Hub;  // the shared state; sessions hold it

private:
    std::int32_t add(Direction direction, std::optional<QString> name, std::optional<QString> model,
                     std::int32_t uniqueId);

    std::shared_ptr<Hub> hub_;
};

}  // namespace midikit
