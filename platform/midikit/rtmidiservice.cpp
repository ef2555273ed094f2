#include "platform/midikit/rtmidiservice.h"

#include "platform/midikit/endpointnames.h"
#include "platform/midikit/jacksession.h"
#include "platform/midikit/midikiterror.h"

#include <QObject>

#include <RtMidi.h>
#include <alsa/asoundlib.h>
#include <unistd.h>

#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace midikit {

namespace {

using Direction = MidiService::Direction;

// RtMidi reports through this instead of throwing once it is set; its
// warnings change nothing here.
struct RtError {
    bool failed = false;
};

// Runs inside the failing RtMidi call. The user pointer is the RtError registered with that
// object, so openByName and send clear the flag before a call and read it after.
void rtError(RtMidiError::Type type, const std::string&, void* user)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    static_cast<RtError*>(user)->failed = true;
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
    // A port number is only a position in the current listing, so the name is looked up again
    // right before opening.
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

// The names of the open sessions. RtMidi gives each listing, connection and
// destination of a session a sequencer client of that name, and ALSA keeps
// names as given, so a client is the program's own when it carries one of
// these names and was opened by this thread. Event thread only.
std::multiset<std::string> sessionNames;

// RtMidi names a port "client:port C:P", C being its client's number.
std::optional<int> clientNumberOf(const std::string& fullName)
{
    const auto blank = fullName.rfind(' ');
    const auto colon = fullName.rfind(':');
    if (blank == std::string::npos || colon == std::string::npos || colon < blank)
        return std::nullopt;
    int number = -1;
    const char* first = fullName.data() + blank + 1;
    const char* last = fullName.data() + colon;
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return number;
}

// ALSA records the thread that opened a client; the kit opens them all on the
// event thread, where this runs too.
bool ownPort(snd_seq_t* query, const std::string& fullName)
{
    const auto number = clientNumberOf(fullName);
    if (!query || !number)
        return false;
    snd_seq_client_info_t* info = nullptr;
    snd_seq_client_info_alloca(&info);
    if (snd_seq_get_any_client_info(query, *number, info) < 0)
        return false;
    return snd_seq_client_info_get_pid(info) == ::gettid()
           && sessionNames.contains(snd_seq_client_info_get_name(info));
}

class RtConnection : public MidiService::Connection {
public:
    RtConnection(std::int32_t sourceId, MidiService::Receiver receiver)
        : context_(std::make_unique<QObject>()),
          receiver_(std::make_shared<const MidiService::Receiver>(std::move(receiver))),
          sourceId_(sourceId) {}

    // RtMidiIn goes first: once it is closed no callback runs, and only then
    // does the context go, taking the deliveries still queued with it.
    ~RtConnection() override { in_.reset(); }

    int open(const std::string& clientName, const std::string& fullName)
    {
        try {
            in_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName);
            in_->setErrorCallback(&rtError, &error_);
            in_->ignoreTypes(false, false, false);  // the decoder needs sysex, clock, MTC and sensing
            // Set before the port opens: without a callback, early messages would land in RtMidi's
            // own queue, which nothing here reads.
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
    // On RtMidi's thread: copy and queue, nothing more.
    static void onMessage(double, std::vector<unsigned char>* message, void* user)
    {
        if (!message || message->empty())
            return;
        auto* self = static_cast<RtConnection*>(user);
        ByteBuffer bytes(std::span<const std::uint8_t>(message->data(), message->size()));
        // The queued call holds its own share of the receiver and copies of the ID and bytes, so
        // it does not touch the connection when it runs. It runs on the context object's thread.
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
    explicit RtSession(std::string clientName) : clientName_(std::move(clientName))
    {
        listIn_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, clientName_);
        listIn_->setErrorCallback(&rtError, &listError_);
        listOut_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName_);
        listOut_->setErrorCallback(&rtError, &listError_);
        // Without it every port is listed.
        if (snd_seq_open(&query_, "default", SND_SEQ_OPEN_OUTPUT, 0) == 0)
            snd_seq_set_client_name(query_, clientName_.c_str());
        else
            query_ = nullptr;
        sessionNames.insert(clientName_);
    }
    ~RtSession() override
    {
        sessionNames.erase(sessionNames.find(clientName_));
        if (query_)
            snd_seq_close(query_);
    }
    RtSession(const RtSession&) = delete;
    RtSession& operator=(const RtSession&) = delete;

    std::vector<MidiService::EndpointInfo> endpoints(Direction direction) override
    {
        std::vector<MidiService::EndpointInfo> out;
        try {
            const auto names = direction == Direction::source ? portNames(*listIn_) : portNames(*listOut_);
            for (const auto& n : names)
                if (!ownPort(query_, n))
                    out.push_back(endpointInfoFor(direction, n));
        } catch (const RtMidiError&) {
        }
        return out;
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
        // Made on the heap before opening, because open() gives RtMidi the object's address as
        // callback argument; only the pointer moves afterwards.
        auto connection = std::make_unique<RtConnection>(sourceId, std::move(receiver));
        error = connection->open(clientName_, *name);
        if (error != err::none)
            return nullptr;
        return connection;
    }

    int send(std::int32_t destinationId, std::span<const std::uint8_t> bytes, MidiService::SendKind) override
    {
        if (bytes.size() > kMaxMessageSize)
            return err::invalidParameter;
        const auto name = fullName(Direction::destination, destinationId);
        if (!name) {
            // Drops the cached port too, so a destination that returns under the same ID is opened
            // anew.
            outs_.erase(destinationId);
            return err::unknownEndpoint;
        }
        try {
            auto& out = outs_[destinationId];
            // The first send opens the port; later ones reuse it until the destination vanishes or
            // an exception discards it.
            if (!out.rt) {
                out.rt = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, clientName_);
                out.rt->setErrorCallback(&rtError, &out.error);
                if (!openByName(*out.rt, out.error, *name, "outport")) {
                    outs_.erase(destinationId);
                    return err::serviceFailure;
                }
            }
            // Clears an error left by an earlier send, which would otherwise be reported for this
            // one.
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

    // error stands before rt so that it outlives the RtMidiOut that holds its address.
    struct Out {
        RtError error;
        std::unique_ptr<RtMidiOut> rt;
    };

    std::string clientName_;
    snd_seq_t* query_ = nullptr;
    RtError listError_;
    std::unique_ptr<RtMidiIn> listIn_;
    std::unique_ptr<RtMidiOut> listOut_;
    // A std::map keeps its entries in place as others come and go, which the pointers to
    // Out::error held by RtMidi depend on.
    std::map<std::int32_t, Out> outs_;
};

bool alsaPresent()
{
    // Spares making an RtMidi client when the sequencer device is absent or not open to this
    // process.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0)
        return false;
    // Access alone does not prove that the sequencer opens, so a client is made and dropped again;
    // with no error callback set, RtMidi throws on failure.
    try {
        RtMidiIn probe(RtMidi::LINUX_ALSA, "korva probe");
        return true;
    } catch (const RtMidiError&) {
        return false;
    }
}

}  // namespace

RtMidiService::RtMidiService() = default;

RtMidiService::~RtMidiService() = default;

QString RtMidiService::probe()
{
    if (alsaPresent())
        return QStringLiteral("alsa");
    if (jackServerAnswers())
        return QStringLiteral("jack");
    return QString();
}

std::shared_ptr<MidiService::Session> RtMidiService::openSession(const QString& clientName)
{
    if (!alsaPresent())
        return openJackSession(clientName);
    // The check above and this construction are separate steps, so opening can still fail; that
    // gives nullptr, with no second try on JACK.
    try {
        return std::make_shared<RtSession>(clientName.toStdString());
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

}  // namespace midikit
