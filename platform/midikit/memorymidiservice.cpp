/*
 * Plays a MIDI system from plain lists held in one Hub, which the service and its sessions share
 * through shared pointers, so a change made through the service shows in every open session at the
 * next call. Outgoing messages pass from a session's send into the sent list; incoming packets
 * pass from inject to the subscribers that connect registered. Sessions look up a set failure
 * before they do anything else in createPort, connect and send, so a failing call leaves no trace
 * in the lists. Nothing here takes a lock, so the service, its sessions and its connections belong
 * on one thread.
 */
#include "platform/midikit/memorymidiservice.h"

#include "platform/midikit/midikiterror.h"

#include <algorithm>
#include <map>

namespace midikit {

// Owned by the service and by each session, while connections hold it only weakly; it goes when
// the last of the owners does.
struct MemoryMidiService::Hub {
    // Shared by the hub's list, the connection and, during a delivery, inject's own list, so the
    // receiver outlives its removal from the hub.
    struct Subscriber {
        std::int32_t sourceId;
        Receiver receiver;
        // Turned false when the connection ends, for an inject that copied the list before that.
        bool alive = true;
    };

    bool available = true;
    // Next candidate for an automatic ID. It only counts up, so an ID handed out from it is not
    // handed out again after its endpoint is removed.
    std::int32_t nextId = 0x1000;
    std::vector<EndpointInfo> endpoints;
    std::vector<Sent> sent;
    std::vector<std::shared_ptr<Subscriber>> subscribers;
    std::vector<std::pair<Direction, QString>> ports;
    std::vector<QString> sessions;
    std::map<Call, int> failures;

    // 0 means the call succeeds; setFailure erases an entry rather than storing 0, so a stored
    // number is a real error.
    int failure(Call call) const
    {
        const auto it = failures.find(call);
        return it == failures.end() ? 0 : it->second;
    }

    // The pointer leads into the vector, so adding or removing an endpoint may invalidate it; use
    // it at once and don't keep it.
    EndpointInfo* find(std::int32_t id)
    {
        auto it = std::find_if(endpoints.begin(), endpoints.end(), [id](const EndpointInfo& e) { return e.uniqueId == id; });
        return it == endpoints.end() ? nullptr : &*it;
    }
};

namespace {

using Hub = MemoryMidiService::Hub;

// Lifetime is the connection: destroying the object is what unsubscribes the receiver.
class MemoryConnection : public MidiService::Connection {
public:
    MemoryConnection(std::weak_ptr<Hub> hub, std::shared_ptr<Hub::Subscriber> subscriber)
        : hub_(std::move(hub)), subscriber_(std::move(subscriber)) {}
    ~MemoryConnection() override
    {
        // Cleared before the hub is asked for, because an inject under way may still hold this
        // subscriber and must skip it from now on.
        subscriber_->alive = false;
        // The connection may outlive the service and its sessions; then there is no list left to
        // leave.
        if (auto hub = hub_.lock())
            std::erase(hub->subscribers, subscriber_);
    }

private:
    std::weak_ptr<Hub> hub_;
    std::shared_ptr<Hub::Subscriber> subscriber_;
};

// Picks which failure setting governs a send. winLong leaves the switch and takes the return below
// it, so the function ends in a return for values without a case as well.
MidiService::Call callFor(MidiService::SendKind kind)
{
    switch (kind) {
    case MidiService::SendKind::sysexRequest: return MidiService::Call::sysexSend;
    case MidiService::SendKind::packet: return MidiService::Call::packetSend;
    case MidiService::SendKind::winShort: return MidiService::Call::winSendMessage;
    case MidiService::SendKind::winLong: break;
    }
    return MidiService::Call::winSendData;
}

class MemorySession : public MidiService::Session {
public:
    explicit MemorySession(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    std::vector<MidiService::EndpointInfo> endpoints(MidiService::Direction direction) override
    {
        // Copies, so a caller's list stays as it was when endpoints change later.
        std::vector<MidiService::EndpointInfo> out;
        for (const auto& e : hub_->endpoints)
            if (e.direction == direction)
                out.push_back(e);
        return out;
    }

    std::optional<MidiService::EndpointInfo> find(std::int32_t uniqueId) override
    {
        if (const auto* e = hub_->find(uniqueId))
            return *e;
        return std::nullopt;
    }

    int createPort(MidiService::Direction direction, const QString& name) override
    {
        // A refused port is not recorded, so ports() shows successful creations only.
        if (const int error = hub_->failure(MidiService::Call::createPort))
            return error;
        hub_->ports.emplace_back(direction, name);
        return err::none;
    }

    std::unique_ptr<MidiService::Connection> connect(std::int32_t sourceId, MidiService::Receiver receiver,
                                                     int& error) override
    {
        // The assignment is meant: it stores the failure for the caller and tests it in one step.
        // A set failure wins over an unknown source.
        if ((error = hub_->failure(MidiService::Call::connectSource)))
            return nullptr;
        const auto* e = hub_->find(sourceId);
        if (!e || e->direction != MidiService::Direction::source) {
            error = err::unknownEndpoint;
            return nullptr;
        }
        // The same subscriber goes to the hub and to the connection, which lets the connection
        // find its entry by pointer even when one source has several.
        auto subscriber = std::make_shared<Hub::Subscriber>(Hub::Subscriber{sourceId, std::move(receiver)});
        hub_->subscribers.push_back(subscriber);
        error = err::none;
        return std::make_unique<MemoryConnection>(hub_, subscriber);
    }

    int send(std::int32_t destinationId, std::span<const std::uint8_t> bytes, MidiService::SendKind kind) override
    {
        // The failure depends on the kind of send, so a test can make packets fail while sysex
        // requests still go through.
        if (const int error = hub_->failure(callFor(kind)))
            return error;
        const auto* e = hub_->find(destinationId);
        if (!e || e->direction != MidiService::Direction::destination)
            return err::unknownEndpoint;
        // A message of exactly kMaxMessageSize bytes still passes.
        if (bytes.size() > kMaxMessageSize)
            return err::invalidParameter;
        hub_->sent.push_back({destinationId, kind, ByteBuffer(bytes)});
        return err::none;
    }

private:
    std::shared_ptr<Hub> hub_;
};

}  // namespace

MemoryMidiService::MemoryMidiService() : hub_(std::make_shared<Hub>()) {}

MemoryMidiService::~MemoryMidiService() = default;

void MemoryMidiService::setAvailable(bool available)
{
    // Looked at only when a session is opened; sessions already open go on working.
    hub_->available = available;
}

// Sources and destinations share one ID space, so an ID used by either is refused for both.
std::int32_t MemoryMidiService::add(Direction direction, std::optional<QString> name, std::optional<QString> model,
                                    std::int32_t uniqueId)
{
    if (uniqueId == 0) {
        // Steps over IDs a test chose itself: with 0x1000 taken, the new endpoint gets 0x1001 and
        // the counter moves on to 0x1002.
        while (hub_->find(hub_->nextId))
            ++hub_->nextId;
        uniqueId = hub_->nextId++;
    } else if (hub_->find(uniqueId)) {
        return 0;
    }
    EndpointInfo info;
    info.uniqueId = uniqueId;
    info.direction = direction;
    // Has to read the name before the next line moves it away; an absent name gives an empty
    // device name.
    info.deviceName = name.value_or(QString());
    info.name = std::move(name);
    info.model = std::move(model);
    hub_->endpoints.push_back(std::move(info));
    return uniqueId;
}

std::int32_t MemoryMidiService::addSource(std::optional<QString> name, std::optional<QString> model,
                                          std::int32_t uniqueId)
{
    return add(Direction::source, std::move(name), std::move(model), uniqueId);
}

std::int32_t MemoryMidiService::addDestination(std::optional<QString> name, std::optional<QString> model,
                                               std::int32_t uniqueId)
{
    return add(Direction::destination, std::move(name), std::move(model), uniqueId);
}

void MemoryMidiService::removeEndpoint(std::int32_t uniqueId)
{
    // Subscribers stay: connections to the removed source still count in connectionCount, but
    // inject delivers nothing until an endpoint with that ID is a source again.
    std::erase_if(hub_->endpoints, [uniqueId](const EndpointInfo& e) { return e.uniqueId == uniqueId; });
}

void MemoryMidiService::setName(std::int32_t uniqueId, std::optional<QString> name)
{
    if (auto* e = hub_->find(uniqueId)) {
        e->deviceName = name.value_or(QString());
        e->name = std::move(name);
    }
}

void MemoryMidiService::setModel(std::int32_t uniqueId, std::optional<QString> model)
{
    if (auto* e = hub_->find(uniqueId))
        e->model = std::move(model);
}

void MemoryMidiService::setConnectionData(std::int32_t uniqueId, std::optional<QByteArray> bytes)
{
    auto* e = hub_->find(uniqueId);
    if (!e)
        return;
    // No value and an empty array differ: the first drops the property, the second keeps it with
    // zero bytes.
    if (!bytes) {
        e->connectionIds.reset();
        return;
    }
    e->connectionIds = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

QByteArray MemoryMidiService::connectionIds(std::initializer_list<std::int32_t> ids)
{
    QByteArray out;
    for (const std::int32_t id : ids) {
        // Shifting the unsigned form keeps negative IDs well defined, and each cast keeps the low
        // 8 bits: 0x1000 gives 00 00 10 00, and -2 gives FF FF FF FE.
        const auto u = static_cast<std::uint32_t>(id);
        out.append(static_cast<char>(u >> 24));
        out.append(static_cast<char>(u >> 16));
        out.append(static_cast<char>(u >> 8));
        out.append(static_cast<char>(u));
    }
    return out;
}

// Receivers may end connections, their own included; each is called only
// while its connection lives.
void MemoryMidiService::inject(std::int32_t sourceId, const std::vector<ByteBuffer>& packets)
{
    const auto* e = hub_->find(sourceId);
    if (!e || e->direction != Direction::source)
        return;
    // A receiver may connect or disconnect, which changes the hub's list, so delivery walks a
    // copy. The copy also keeps a receiver alive while it ends its own connection, and a
    // connection made during delivery gets nothing from it.
    std::vector<std::shared_ptr<Hub::Subscriber>> targets;
    for (const auto& s : hub_->subscribers)
        if (s->sourceId == sourceId)
            targets.push_back(s);
    // Tested right before each call: if the first receiver ends the second one's connection, the
    // second is skipped.
    for (const auto& s : targets)
        if (s->alive)
            s->receiver(sourceId, packets);
}

const std::vector<MemoryMidiService::Sent>& MemoryMidiService::sent() const
{
    // The hub's own list, not a copy: later sends appear in it and clearSent empties it, so don't
    // hold iterators across either.
    return hub_->sent;
}

std::vector<ByteBuffer> MemoryMidiService::sentTo(std::int32_t destinationId) const
{
    std::vector<ByteBuffer> out;
    for (const auto& s : hub_->sent)
        if (s.destinationId == destinationId)
            out.push_back(s.bytes);
    return out;
}

void MemoryMidiService::clearSent()
{
    hub_->sent.clear();
}

int MemoryMidiService::connectionCount(std::int32_t sourceId) const
{
    return static_cast<int>(std::count_if(hub_->subscribers.begin(), hub_->subscribers.end(),
                                          [sourceId](const auto& s) { return s->sourceId == sourceId; }));
}

std::vector<std::pair<MidiService::Direction, QString>> MemoryMidiService::ports() const
{
    return hub_->ports;
}

std::vector<QString> MemoryMidiService::sessions() const
{
    return hub_->sessions;
}

void MemoryMidiService::setFailure(Call call, int error)
{
    // Erasing on 0 keeps the table to real errors, which failure() relies on.
    if (error == 0)
        hub_->failures.erase(call);
    else
        hub_->failures[call] = error;
}

void MemoryMidiService::clearFailures()
{
    hub_->failures.clear();
}

std::shared_ptr<MidiService::Session> MemoryMidiService::openSession(const QString& clientName)
{
    // Without a system no session name is recorded. The clientInit failure is not looked at here;
    // MidiClient::init asks for it beforehand.
    if (!hub_->available)
        return nullptr;
    hub_->sessions.push_back(clientName);
    return std::make_shared<MemorySession>(hub_);
}

int MemoryMidiService::failure(Call call) const
{
    return hub_->failure(call);
}

}  // namespace midikit
