#include "platform/midikit/midiport.h"

#include "platform/midikit/midikiterror.h"

#include <algorithm>

namespace midikit {

MidiPort::MidiPort(QObject* parent) : QObject(parent) {}

// The connections go first, so no delivery starts once the port is going.
MidiPort::~MidiPort()
{
    connections_.clear();
}

void MidiPort::attach(std::shared_ptr<MidiService::Session> session, MidiService::Direction direction,
                      const QString& name)
{
    connections_.clear();
    session_ = std::move(session);
    direction_ = direction;
    name_ = name;
    setHandle(reinterpret_cast<std::uintptr_t>(this));
}

void MidiPort::connectSource(const MidiEndpointPtr& source)
{
    if (!isInput()) {
        setLastError(err::invalidPort);
        return;
    }
    if (!source || !source->isSource()) {
        setLastError(err::unknownEndpoint);
        return;
    }
    const std::int32_t id = source->uniqueId();
    const auto held =
        std::find_if(connections_.begin(), connections_.end(), [id](const Link& l) { return l.sourceId == id; });
    if (held != connections_.end()) {
        if (held->connection->alive()) {
            setLastError(err::none);
            return;
        }
        // The source went away, perhaps to come back under the same name and
        // ID: this subscription delivers nothing any more.
        connections_.erase(held);
    }
    // The receiver runs on the event thread; the port may be destroyed by a
    // slot of read(), so nothing of it is touched after the emit.
    auto session = session_;
    auto receiver = [this, session](std::int32_t sourceId, const std::vector<ByteBuffer>& packets) {
        std::vector<MidiPacket> list;
        list.reserve(packets.size());
        for (const ByteBuffer& p : packets)
            list.emplace_back(p);
        const MidiPacketList packetList(std::move(list));
        const auto from = std::make_shared<MidiEndpoint>(session, sourceId, MidiService::Direction::source);
        emit read(from, packetList);
    };
    int error = err::none;
    auto connection = session_->connect(id, receiver, error);
    if (!connection) {
        setLastError(error ? error : err::serviceFailure);
        return;
    }
    connections_.push_back(Link{id, std::move(connection)});
    setLastError(err::none);
}

}  // namespace midikit
