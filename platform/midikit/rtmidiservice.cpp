#include "platform/midikit/rtmidiservice.h"

#include "platform/midikit/midikiterror.h"

#include <QCoreApplication>
#include <QObject>

#include <RtMidi.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <string>

namespace midikit {

namespace {

using Direction = MidiService::Direction;

// libjack prints a line for every failed connection attempt; a probe of a
// machine without JACK is not worth reporting.
std::atomic<bool> probingJack{false};

void jackError(const char* message)
{
    if (!probingJack.load())
        std::fprintf(stderr, "%s\n", message);
}

// RtMidi reports through this instead of throwing once it is set; warnings
// (such as "JACK server not running?") change nothing here.
struct RtError {
    bool failed = false;
};

void rtError(RtMidiError::Type type, const std::string&, void* user)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    static_cast<RtError*>(user)->failed = true;
}

// Stable across listings and sessions: FNV-1a of direction and full name.
std::int32_t uniqueIdFor(Direction direction, const std::string& fullName)
{
    std::uint32_t h = 2166136261u;
    const auto mix = [&h](unsigned char c) {
        h ^= c;
        h *= 16777619u;
    };
    mix(direction == Direction::source ? 's' : 'd');
    for (const char c : fullName)
        mix(static_cast<unsigned char>(c));
    return h == 0 ? 1 : static_cast<std::int32_t>(h);
}

MidiService::EndpointInfo infoFor(Direction direction, const std::string& fullName)
{
    MidiService::EndpointInfo info;
    info.uniqueId = uniqueIdFor(direction, fullName);
    info.direction = direction;
    const QString full = QString::fromStdString(fullName);
    const qsizetype colon = full.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        info.name = full;
    } else {
        info.model = full.left(colon);
        info.name = full.mid(colon + 1);
    }
    info.deviceName = full;
    return info;
}

template <typename Rt>
std::vector<std::string> portNames(Rt& rt)
{
    std::vector<std::string> names;
    const unsigned count = rt.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.push_back(rt.getPortName(i));
    return names;
}

// Opens the RtMidi object on the port of that full name; false when the port
// is gone or RtMidi refused.
template <typename Rt>
bool openByName(Rt& rt, RtError& error, const std::string& fullName, const std::string& ownPortName)
{
    const auto names = portNames(rt);
    for (unsigned i = 0; i < names.size(); ++i) {
        if (names[i] == fullName) {
            error.failed = false;
            rt.openPort(i, ownPortName);
            return !error.failed && rt.isPortOpen();
        }
    }
    return false;
}

// A new JACK connection carries data only from the next cycle boundary on;
// until then what is sent into it is lost. Waits until two cycles have begun
// (at most a second). ALSA subscriptions work at once.
class JackSettle {
public:
    explicit JackSettle(const std::string& clientName)
    {
        probingJack = true;
        jack_status_t status{};
        client_ = jack_client_open((clientName + " clock").c_str(), JackNoStartServer, &status);
        probingJack = false;
    }
    ~JackSettle()
    {
        if (client_)
            jack_client_close(client_);
    }
    JackSettle(const JackSettle&) = delete;
    JackSettle& operator=(const JackSettle&) = delete;

    void wait() const
    {
        if (!client_)
            return;
        const jack_nframes_t period = jack_get_buffer_size(client_);
        const jack_nframes_t start = jack_last_frame_time(client_);
        for (int i = 0; i < 1000; ++i) {
            if (jack_last_frame_time(client_) - start >= 2 * period)
                return;
            ::usleep(1000);
        }
    }

private:
    jack_client_t* client_ = nullptr;
};

class RtConnection : public MidiService::Connection {
public:
    RtConnection(std::int32_t sourceId, MidiService::Receiver receiver)
        : context_(std::make_unique<QObject>()),
          receiver_(std::make_shared<const MidiService::Receiver>(std::move(receiver))),
          sourceId_(sourceId) {}

    // RtMidiIn goes first: once it is closed no callback runs, and only then
    // does the context go, taking the deliveries still queued with it.
    ~RtConnection() override { in_.reset(); }

    int open(RtMidi::Api api, const std::string& clientName, const std::string& fullName)
    {
        try {
            in_ = std::make_unique<RtMidiIn>(api, clientName);
            in_->setErrorCallback(&rtError, &error_);
            in_->ignoreTypes(false, false, false);  // the decoder needs sysex, clock, MTC and sensing
            in_->setCallback(&RtConnection::onMessage, this);
            if (!openByName(*in_, error_, fullName, "inport")) {
                in_.reset();
                return err::unknownEndpoint;
            }
            return err::none;
        } catch (const RtMidiError&) {
            in_.reset();
            return err::serviceFailure;
        }
    }

private:
    // On RtMidi's thread (JACK's process thread): copy and queue, nothing more.
    static void onMessage(double, std::vector<unsigned char>* message, void* user)
    {
        if (!message || message->empty())
            return;
        auto* self = static_cast<RtConnection*>(user);
        ByteBuffer bytes(std::span<const std::uint8_t>(message->data(), message->size()));
        QMetaObject::invokeMethod(
            self->context_.get(),
            [receiver = self->receiver_, id = self->sourceId_, bytes = std::move(bytes)] {
                (*receiver)(id, std::vector<ByteBuffer>{bytes});
            },
            Qt::QueuedConnection);
    }

    std::unique_ptr<QObject> context_;
    std::shared_ptr<const MidiService::Receiver> receiver_;
    std::int32_t sourceId_;
    RtError error_;
    std::unique_ptr<RtMidiIn> in_;
};

class RtSession : public MidiService::Session {
public:
    RtSession(RtMidi::Api api, std::string clientName) : api_(api), clientName_(std::move(clientName))
    {
        listIn_ = std::make_unique<RtMidiIn>(api_, clientName_);
        listIn_->setErrorCallback(&rtError, &listError_);
        listOut_ = std::make_unique<RtMidiOut>(api_, clientName_);
        listOut_->setErrorCallback(&rtError, &listError_);
        if (api_ == RtMidi::UNIX_JACK)
            settle_ = std::make_unique<JackSettle>(clientName_);
    }

    std::vector<MidiService::EndpointInfo> endpoints(Direction direction) override
    {
        std::vector<MidiService::EndpointInfo> out;
        try {
            const auto names = direction == Direction::source ? portNames(*listIn_) : portNames(*listOut_);
            for (const auto& n : names)
                out.push_back(infoFor(direction, n));
        } catch (const RtMidiError&) {
        }
        return out;
    }

    std::optional<MidiService::EndpointInfo> find(std::int32_t uniqueId) override
    {
        for (const Direction d : {Direction::source, Direction::destination})
            for (auto& e : endpoints(d))
                if (e.uniqueId == uniqueId)
                    return e;
        return std::nullopt;
    }

    // RtMidi makes a port of its own for every connection and destination.
    int createPort(Direction, const QString&) override { return err::none; }

    std::unique_ptr<MidiService::Connection> connect(std::int32_t sourceId, MidiService::Receiver receiver,
                                                     int& error) override
    {
        const auto name = fullName(Direction::source, sourceId);
        if (!name) {
            error = err::unknownEndpoint;
            return nullptr;
        }
        auto connection = std::make_unique<RtConnection>(sourceId, std::move(receiver));
        error = connection->open(api_, clientName_, *name);
        if (error != err::none)
            return nullptr;
        if (settle_)
            settle_->wait();
        return connection;
    }

    int send(std::int32_t destinationId, std::span<const std::uint8_t> bytes, MidiService::SendKind) override
    {
        const auto name = fullName(Direction::destination, destinationId);
        if (!name) {
            outs_.erase(destinationId);
            return err::unknownEndpoint;
        }
        try {
            auto& out = outs_[destinationId];
            if (!out.rt) {
                out.rt = std::make_unique<RtMidiOut>(api_, clientName_);
                out.rt->setErrorCallback(&rtError, &out.error);
                if (!openByName(*out.rt, out.error, *name, "outport")) {
                    outs_.erase(destinationId);
                    return err::serviceFailure;
                }
                if (settle_)
                    settle_->wait();
            }
            out.error.failed = false;
            out.rt->sendMessage(bytes.data(), bytes.size());
            return out.error.failed ? err::serviceFailure : err::none;
        } catch (const RtMidiError&) {
            outs_.erase(destinationId);
            return err::serviceFailure;
        }
    }

private:
    std::optional<std::string> fullName(Direction direction, std::int32_t uniqueId)
    {
        try {
            const auto names = direction == Direction::source ? portNames(*listIn_) : portNames(*listOut_);
            for (const auto& n : names)
                if (uniqueIdFor(direction, n) == uniqueId)
                    return n;
        } catch (const RtMidiError&) {
        }
        return std::nullopt;
    }

    struct Out {
        RtError error;
        std::unique_ptr<RtMidiOut> rt;
    };

    RtMidi::Api api_;
    std::string clientName_;
    RtError listError_;
    std::unique_ptr<RtMidiIn> listIn_;
    std::unique_ptr<RtMidiOut> listOut_;
    std::map<std::int32_t, Out> outs_;
    std::unique_ptr<JackSettle> settle_;
};

bool alsaPresent()
{
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
        return false;
    try {
        RtMidiIn probe(RtMidi::LINUX_ALSA, "korva probe");
        return true;
    } catch (const RtMidiError&) {
        return false;
    }
}

bool jackPresent()
{
    probingJack = true;
    jack_status_t status{};
    jack_client_t* client = jack_client_open("korva probe", JackNoStartServer, &status);
    if (client)
        jack_client_close(client);
    probingJack = false;
    return client != nullptr;
}

}  // namespace

RtMidiService::RtMidiService()
{
    jack_set_error_function(&jackError);
}

RtMidiService::~RtMidiService() = default;

QString RtMidiService::probe()
{
    jack_set_error_function(&jackError);
    if (alsaPresent())
        return QStringLiteral("alsa");
    if (jackPresent())
        return QStringLiteral("jack");
    return QString();
}

std::shared_ptr<MidiService::Session> RtMidiService::openSession(const QString& clientName)
{
    const QString system = probe();
    if (system.isEmpty())
        return nullptr;
    const RtMidi::Api api = system == QLatin1String("alsa") ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
    try {
        return std::make_shared<RtSession>(api, clientName.toStdString());
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

}  // namespace midikit
