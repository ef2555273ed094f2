#include "sim/virtualunitports.h"

#include "platform/midikit/rtmidiservice.h"

#include <RtMidi.h>

#include <QByteArray>
#include <QMetaObject>

VirtualUnitPorts::VirtualUnitPorts(SimulatedUnit& unit, QObject* parent)
    : QObject(parent),
      exchange_(unit, [this](const auto& replies) { send(replies); }, [this] { emit firmwareComplete(); })
{
}

// The input goes first: once it is closed no callback runs.
VirtualUnitPorts::~VirtualUnitPorts()
{
    in_.reset();
    out_.reset();
}

QString VirtualUnitPorts::inputName()
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kInputClient), QLatin1String(kInputPort));
}

QString VirtualUnitPorts::outputName()
{
    return QStringLiteral("%1:%2").arg(QLatin1String(kOutputClient), QLatin1String(kOutputPort));
}

bool VirtualUnitPorts::open()
{
    if (isOpen())
        return true;
    // The same choice of system as the host program's, so both meet.
    const QString system = midikit::RtMidiService::probe();
    if (system.isEmpty()) {
        problem_ = QStringLiteral("no MIDI system (no ALSA sequencer, no running JACK server)");
        return false;
    }
    const RtMidi::Api api = system == QLatin1String("alsa") ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
    // RtMidi throws its errors and prints its warnings.
    try {
        auto in = std::make_unique<RtMidiIn>(api, kInputClient);
        in->ignoreTypes(false, false, false);  // the unit answers sysex and MMC, and sees real-time bytes
        in->setCallback(&VirtualUnitPorts::onRtMessage, this);
        auto out = std::make_unique<RtMidiOut>(api, kOutputClient);
        out->openVirtualPort(kOutputPort);
        in->openVirtualPort(kInputPort);
        in_ = std::move(in);
        out_ = std::move(out);
    } catch (const RtMidiError& e) {
        problem_ = QStringLiteral("cannot make the ports on %1: %2").arg(system, QString::fromStdString(e.getMessage()));
        return false;
    }
    problem_.clear();
    return true;
}

// On RtMidi's thread: copy the bytes and queue them to the Qt thread, in order.
void VirtualUnitPorts::onRtMessage(double, std::vector<unsigned char>* message, void* user)
{
    if (!message || message->empty())
        return;
    auto* self = static_cast<VirtualUnitPorts*>(user);
    QByteArray bytes(reinterpret_cast<const char*>(message->data()), static_cast<qsizetype>(message->size()));
    QMetaObject::invokeMethod(
        self,
        [self, bytes] {
            self->exchange_.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size())));
        },
        Qt::QueuedConnection);
}

void VirtualUnitPorts::send(const std::vector<SimulatedUnit::Message>& replies)
{
    for (const auto& r : replies) {
        try {
            out_->sendMessage(r.data(), r.size());
        } catch (const RtMidiError&) {
            // Nobody listening is no fault of the unit's; the next reply tries again.
        }
    }
}
