/*
 * Gives a program its session on a MIDI service and turns the session's results into handles,
 * endpoint objects and lastError(). init has to succeed first; until then the counts are 0, the
 * getters give nullptr, and the calls that report errors fail with err::invalidClient. Endpoints
 * and ports receive the shared session, so they don't depend on the client afterwards.
 */
#include "platform/midikit/midiclient.h"

#include "platform/midikit/midikiterror.h"
#include "platform/midikit/midiport.h"

namespace midikit {

using Direction = MidiService::Direction;

MidiClient::MidiClient() : MidiClient(MidiService::current()) {}

// Only a reference is kept, so the service must outlive the client.
MidiClient::MidiClient(MidiService& service) : service_(service) {}

MidiClient::~MidiClient() = default;

void MidiClient::init(const QString& name)
{
    name_ = name;
    // The old session is let go first, so a failed second init leaves no handle. Endpoints listed
    // earlier keep their own share of it.
    session_.reset();
    setHandle(0);
    if (const int error = service_.failure(MidiService::Call::clientInit)) {
        setLastError(error);
        return;
    }
    session_ = service_.openSession(name);
    if (!session_) {
        setLastError(err::invalidClient);
        return;
    }
    // The session's address serves as the handle, which makes it non-zero exactly while a session
    // is held.
    setHandle(reinterpret_cast<std::uintptr_t>(session_.get()));
    setLastError(err::none);
}

void MidiClient::createOutputPort(const QString& name, MidiPort& port)
{
    createPort(Direction::destination, name, port);
}

void MidiClient::createInputPort(const QString& name, MidiPort& port)
{
    createPort(Direction::source, name, port);
}

void MidiClient::createPort(Direction direction, const QString& name, MidiPort& port)
{
    if (!session_) {
        setLastError(err::invalidClient);
        return;
    }
    const int error = session_->createPort(direction, name);
    // A refused port is not touched; only a successful creation attaches it to the session.
    if (!error)
        port.attach(session_, direction, name);
    setLastError(error);
}

std::vector<MidiService::EndpointInfo> MidiClient::list(Direction direction) const
{
    return session_ ? session_->endpoints(direction) : std::vector<MidiService::EndpointInfo>{};
}

MidiEndpointPtr MidiClient::at(Direction direction, int index) const
{
    // Lists afresh at each call, so an index can mean another endpoint once one is removed. With
    // two entries, 0 and 1 are valid; 2 and -1 give nullptr.
    const auto all = list(direction);
    if (index < 0 || static_cast<std::size_t>(index) >= all.size())
        return nullptr;
    return std::make_shared<MidiEndpoint>(session_, all[static_cast<std::size_t>(index)].uniqueId, direction);
}

int MidiClient::numberOfSources() const
{
    return static_cast<int>(list(Direction::source).size());
}

MidiEndpointPtr MidiClient::getSource(int index) const
{
    return at(Direction::source, index);
}

int MidiClient::numberOfDestinations() const
{
    return static_cast<int>(list(Direction::destination).size());
}

MidiEndpointPtr MidiClient::getDestination(int index) const
{
    return at(Direction::destination, index);
}

MidiEndpointPtr MidiClient::findObjectByUniqueId(std::int32_t uniqueId)
{
    if (!session_) {
        setLastError(err::invalidClient);
        return nullptr;
    }
    if (const int error = service_.failure(MidiService::Call::findObject)) {
        setLastError(error);
        return nullptr;
    }
    // 0 is never looked up and ends as err::objectNotFound.
    const auto info = uniqueId != 0 ? session_->find(uniqueId) : std::nullopt;
    if (!info) {
        setLastError(err::objectNotFound);
        return nullptr;
    }
    setLastError(err::none);
    // The direction comes from the entry found, since the caller names only an ID.
    return std::make_shared<MidiEndpoint>(session_, info->uniqueId, info->direction);
}

void MidiClient::send(const MidiPort& port, const MidiEndpointPtr& destination, const MidiPacketList& packets)
{
    if (!session_) {
        setLastError(err::invalidClient);
        return;
    }
    // The port only has to be a created output port; the message itself goes through the
    // destination's session.
    if (!port.isCreated() || port.isInput()) {
        setLastError(err::invalidPort);
        return;
    }
    if (!destination || destination->isSource() || !destination->session()) {
        setLastError(err::unknownEndpoint);
        return;
    }
    // The endpoint's own session reaches it even when it was listed by an
    // earlier client.
    int error = err::none;
    // A failed packet doesn't stop the rest, and the first error is the one reported: if the
    // second of three fails with -3 and the third with -6, all three are tried and lastError() is
    // -3.
    for (const MidiPacket& packet : packets.packets()) {
        // Empty packets are skipped without an error, so a list of nothing else ends with
        // err::none.
        if (packet.dataMemory().empty())
            continue;
        const int e = destination->session()->send(destination->uniqueId(), packet.dataMemory().bytes(),
                                                   MidiService::SendKind::packet);
        if (e && !error)
            error = e;
    }
    setLastError(error);
}

}  // namespace midikit
