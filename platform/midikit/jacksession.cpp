#include "platform/midikit/jacksession.h"

#include "platform/midikit/endpointnames.h"
#include "platform/midikit/midikiterror.h"

#include <QObject>
#include <QPointer>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace midikit {

namespace {

using Direction = MidiService::Direction;

// libjack prints a line for every failed attempt to reach a server; a
// machine without one, or a server that went away, is not worth a line.
std::atomic<bool> quiet{false};

void jackError(const char* message)
{
    if (!quiet.load())
        std::fprintf(stderr, "%s\n", message);
}

// Bumped whenever a server is found gone. A client opened in an earlier epoch
// may already have been freed by libjack and must not be touched.
std::atomic<unsigned> serverEpoch{0};

jack_client_t* openClient(const std::string& name)
{
    static std::once_flag once;
    std::call_once(once, [] { jack_set_error_function(&jackError); });
    quiet = true;
    jack_status_t status{};
    jack_client_t* client = jack_client_open(name.c_str(), JackNoStartServer, &status);
    quiet = false;
    if (!client && (status & JackServerFailed))
        ++serverEpoch;
    return client;
}

constexpr std::size_t kOutRing = 64 * 1024;
constexpr std::size_t kInRing = 128 * 1024;

// The rings hold records: a 4-byte length, then that many message bytes.
// Written by one thread and read by another; a reader takes a record only
// once it is whole.
bool writeRecord(jack_ringbuffer_t* ring, const void* bytes, std::uint32_t length)
{
    if (jack_ringbuffer_write_space(ring) < sizeof length + length)
        return false;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&length), sizeof length);
    jack_ringbuffer_write(ring, static_cast<const char*>(bytes), length);
    return true;
}

// The length of the next record when it is whole; its length field stays
// in the ring.
std::optional<std::uint32_t> wholeRecord(jack_ringbuffer_t* ring)
{
    std::uint32_t length = 0;
    const std::size_t available = jack_ringbuffer_read_space(ring);
    if (available < sizeof length)
        return std::nullopt;
    jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&length), sizeof length);
    if (available < sizeof length + length)
        return std::nullopt;
    return length;
}

struct InPort;
struct OutPort;
struct JackClient;

// This process's open JACK clients. Their ports are the program's own, also
// those of a client that an old connection or destination still holds after
// a refresh, and no listing offers them. Event thread only, as the kit is.
std::vector<const JackClient*> ownClients;

// The JACK client of one session, shared with its connections.
struct JackClient {
    jack_client_t* handle = nullptr;
    std::string name;  // as the server made it unique ("CoreMIDI-01")
    unsigned epoch = 0;
    std::atomic<bool> lost{false};
    std::atomic<std::uint64_t> cycles{0};
    bool active = false;
    bool closing = false;  // nothing will hold it once the ports now going are gone
    int inPorts = 0;
    int outPorts = 0;
    // Held by the process callback for its whole run; the event thread holds
    // it only to add or remove an entry.
    std::mutex lock;
    std::vector<InPort*> ins;
    std::vector<OutPort*> outs;

    bool alive() const { return !lost.load() && epoch == serverEpoch.load(); }

    bool activate()
    {
        if (!active && alive())
            active = jack_activate(handle) == 0;
        return active;
    }

    // A new connection carries data only once the graph that holds it is the
    // one the cycles run; what is sent into it before is lost. Waits until
    // the port shows the connection and two cycles have begun since (at most
    // a second).
    void settle(jack_port_t* port) const
    {
        std::uint64_t start = cycles.load();
        bool seen = false;
        for (int i = 0; i < 1000 && alive(); ++i) {
            if (!seen && jack_port_connected(port) > 0) {
                seen = true;
                start = cycles.load();
            }
            if (seen && cycles.load() - start >= 2)
                return;
            ::usleep(1000);
        }
    }

    jack_port_t* registerPort(bool input)
    {
        if (!alive())
            return nullptr;
        const int n = input ? ++inPorts : ++outPorts;
        std::string name = input ? "inport" : "outport";
        if (n > 1)
            name += ' ' + std::to_string(n);
        return jack_port_register(handle, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                  input ? JackPortIsInput : JackPortIsOutput, 0);
    }

    // A client that closes takes its ports with it. Removing them one by one
    // first would race libjack's notification thread, which walks the
    // client's port list for the latency change that each removal sets off.
    void unregisterPort(jack_port_t* port)
    {
        if (port && alive() && !closing)
            jack_port_unregister(handle, port);
    }

    // Not under the lock: closing cancels the process thread, which must not
    // be waiting for it then.
    ~JackClient()
    {
        std::erase(ownClients, this);
        if (handle && alive()) {
            jack_client_close(handle);
            return;
        }
        // A cycle that was running when the server died ends before this goes.
        const std::lock_guard guard(lock);
    }

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(jack_status_t, const char*, void* self)
    {
        static_cast<JackClient*>(self)->lost = true;
        ++serverEpoch;
    }
};

// Whether the port ("client:port") belongs to one of this process's clients on
// the server that answers now.
bool ownPort(std::string_view fullName)
{
    for (const JackClient* c : ownClients)
        if (c->alive() && fullName.size() > c->name.size() && fullName.starts_with(c->name)
            && fullName[c->name.size()] == ':')
            return true;
    return false;
}

template <typename T>
void addEntry(JackClient& client, std::vector<T*>& list, T* entry)
{
    const std::lock_guard guard(client.lock);
    list.push_back(entry);
}

template <typename T>
void removeEntry(JackClient& client, std::vector<T*>& list, T* entry)
{
    const std::lock_guard guard(client.lock);
    std::erase(list, entry);
}

// A port of ours connected to one source. The process callback copies each
// event into the ring and posts one drain to the event thread per batch.
struct InPort {
    InPort(std::shared_ptr<JackClient> c, std::int32_t source, MidiService::Receiver r)
        : client(std::move(c)), sourceId(source), receiver(std::move(r)), context(std::make_unique<QObject>()),
          ring(jack_ringbuffer_create(kInRing)), port(client->registerPort(true))
    {
        if (port)
            addEntry(*client, client->ins, this);
    }
    ~InPort()
    {
        if (client.use_count() == 1)  // the last holder: the client closes next
            client->closing = true;
        removeEntry(*client, client->ins, this);
        context.reset();  // takes the drains still queued with it
        client->unregisterPort(port);
        jack_ringbuffer_free(ring);
    }
    InPort(const InPort&) = delete;
    InPort& operator=(const InPort&) = delete;

    // Process thread.
    void take(jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer(port, frames);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        bool any = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            any = writeRecord(ring, event.buffer, static_cast<std::uint32_t>(event.size)) || any;
        }
        if (any && !posted.exchange(true))
            QMetaObject::invokeMethod(context.get(), [this] { drain(); }, Qt::QueuedConnection);
    }

    // Event thread. A receiver may destroy this port.
    void drain()
    {
        posted = false;
        const QPointer<QObject> guard(context.get());
        while (const auto length = wholeRecord(ring)) {
            jack_ringbuffer_read_advance(ring, sizeof *length);
            std::vector<std::uint8_t> bytes(*length);
            jack_ringbuffer_read(ring, reinterpret_cast<char*>(bytes.data()), *length);
            receiver(sourceId, std::vector<ByteBuffer>{ByteBuffer(std::span<const std::uint8_t>(bytes))});
            if (!guard)
                return;
        }
    }

    std::shared_ptr<JackClient> client;
    std::int32_t sourceId;
    MidiService::Receiver receiver;
    std::unique_ptr<QObject> context;
    std::atomic<bool> posted{false};
    jack_ringbuffer_t* ring;
    jack_port_t* port;
};

// A port of ours wired to one destination. The event thread queues whole
// messages in the ring; the process callback writes as many as fit into each
// cycle.
struct OutPort {
    explicit OutPort(std::shared_ptr<JackClient> c)
        : client(std::move(c)), ring(jack_ringbuffer_create(kOutRing)), port(client->registerPort(false))
    {
        if (port)
            addEntry(*client, client->outs, this);
    }
    ~OutPort()
    {
        removeEntry(*client, client->outs, this);
        client->unregisterPort(port);
        jack_ringbuffer_free(ring);
    }
    OutPort(const OutPort&) = delete;
    OutPort& operator=(const OutPort&) = delete;

    // Event thread: false when the ring has no room for the message.
    bool queue(std::span<const std::uint8_t> bytes)
    {
        return writeRecord(ring, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    // Process thread.
    void give(jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);
        // A message that does not fit waits for the next cycle; one that
        // does not fit an empty cycle never will and is dropped.
        while (const auto length = wholeRecord(ring)) {
            jack_midi_data_t* slot = jack_midi_event_reserve(buffer, 0, *length);
            if (!slot && jack_midi_get_event_count(buffer) > 0)
                return;
            jack_ringbuffer_read_advance(ring, sizeof *length);
            if (slot)
                jack_ringbuffer_read(ring, reinterpret_cast<char*>(slot), *length);
            else
                jack_ringbuffer_read_advance(ring, *length);
        }
    }

    std::shared_ptr<JackClient> client;
    jack_ringbuffer_t* ring;
    jack_port_t* port;
};

int JackClient::process(jack_nframes_t frames, void* self)
{
    auto* client = static_cast<JackClient*>(self);
    ++client->cycles;
    const std::lock_guard guard(client->lock);
    for (InPort* in : client->ins)
        in->take(frames);
    for (OutPort* out : client->outs)
        out->give(frames);
    return 0;
}

class JackConnection : public MidiService::Connection {
public:
    explicit JackConnection(std::unique_ptr<InPort> in) : in_(std::move(in)) {}
    // Still wired to its source: a source that went away and came back under
    // the same name is not.
    bool alive() const override { return in_->client->alive() && jack_port_connected(in_->port) > 0; }

private:
    std::unique_ptr<InPort> in_;
};

class JackSession : public MidiService::Session {
public:
    explicit JackSession(std::shared_ptr<JackClient> client) : client_(std::move(client)) {}
    // Held by nothing but this session and its out ports, the client closes
    // as they go.
    ~JackSession() override
    {
        const auto held = std::count_if(outs_.begin(), outs_.end(), [](const auto& o) { return o.second != nullptr; });
        if (client_.use_count() == 1 + held)
            client_->closing = true;
    }

    std::vector<MidiService::EndpointInfo> endpoints(Direction direction) override
    {
        std::vector<MidiService::EndpointInfo> out;
        if (!client_->alive())
            return out;
        const unsigned long flags = direction == Direction::source ? JackPortIsOutput : JackPortIsInput;
        if (const char** ports = jack_get_ports(client_->handle, nullptr, JACK_DEFAULT_MIDI_TYPE, flags)) {
            for (const char** p = ports; *p; ++p) {
                if (ownPort(*p))
                    continue;
                out.push_back(endpointInfoFor(direction, *p));
                names_[out.back().uniqueId] = *p;
            }
            jack_free(ports);
        }
        return out;
    }

    int createPort(Direction, const QString&) override { return client_->alive() ? err::none : err::serviceFailure; }

    std::unique_ptr<MidiService::Connection> connect(std::int32_t sourceId, MidiService::Receiver receiver,
                                                     int& error) override
    {
        if (!client_->alive()) {
            error = err::serviceFailure;
            return nullptr;
        }
        const auto name = nameOf(Direction::source, sourceId);
        if (!name) {
            error = err::unknownEndpoint;
            return nullptr;
        }
        auto in = std::make_unique<InPort>(client_, sourceId, std::move(receiver));
        if (!in->port || !client_->activate()) {
            error = err::serviceFailure;
            return nullptr;
        }
        if (jack_connect(client_->handle, name->c_str(), jack_port_name(in->port)) != 0) {
            error = gone(*name) ? err::unknownEndpoint : err::serviceFailure;
            return nullptr;
        }
        client_->settle(in->port);
        error = err::none;
        return std::make_unique<JackConnection>(std::move(in));
    }

    // No listing here: the destination's name comes from the last listing,
    // and the port of ours wired to it says whether it is still there.
    int send(std::int32_t destinationId, std::span<const std::uint8_t> bytes, MidiService::SendKind) override
    {
        if (bytes.size() > kMaxMessageSize)
            return err::invalidParameter;
        if (!client_->alive())
            return err::serviceFailure;
        auto& out = outs_[destinationId];
        if (!out || jack_port_connected(out->port) == 0) {
            if (const int error = wire(destinationId, out))
                return error;
        }
        return out->queue(bytes) ? err::none : err::serviceFailure;
    }

private:
    int wire(std::int32_t destinationId, std::unique_ptr<OutPort>& out)
    {
        const auto name = nameOf(Direction::destination, destinationId);
        if (!name)
            return err::unknownEndpoint;
        if (!out)
            out = std::make_unique<OutPort>(client_);
        if (!out->port || !client_->activate())
            return err::serviceFailure;
        if (jack_connect(client_->handle, jack_port_name(out->port), name->c_str()) != 0)
            return gone(*name) ? err::unknownEndpoint : err::serviceFailure;
        client_->settle(out->port);
        return err::none;
    }

    bool gone(const std::string& name) const { return jack_port_by_name(client_->handle, name.c_str()) == nullptr; }

    // The full name of an endpoint, listing the ports only for one not seen yet.
    std::optional<std::string> nameOf(Direction direction, std::int32_t uniqueId)
    {
        auto it = names_.find(uniqueId);
        if (it == names_.end()) {
            endpoints(direction);
            it = names_.find(uniqueId);
        }
        if (it == names_.end())
            return std::nullopt;
        return it->second;
    }

    std::shared_ptr<JackClient> client_;
    std::map<std::int32_t, std::string> names_;
    // Declared last: they go before the client.
    std::map<std::int32_t, std::unique_ptr<OutPort>> outs_;
};

}  // namespace

std::shared_ptr<MidiService::Session> openJackSession(const QString& clientName)
{
    auto client = std::make_shared<JackClient>();
    client->epoch = serverEpoch.load();
    client->handle = openClient(clientName.toStdString());
    if (!client->handle)
        return nullptr;
    client->epoch = serverEpoch.load();
    client->name = jack_get_client_name(client->handle);
    ownClients.push_back(client.get());
    jack_on_info_shutdown(client->handle, &JackClient::shutdown, client.get());
    jack_set_process_callback(client->handle, &JackClient::process, client.get());
    return std::make_shared<JackSession>(std::move(client));
}

bool jackServerAnswers()
{
    jack_client_t* client = openClient("korva probe");
    if (client)
        jack_client_close(client);
    return client != nullptr;
}

}  // namespace midikit
