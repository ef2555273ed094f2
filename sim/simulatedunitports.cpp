/*
 * Attaches a simulated unit to endpoints that a MIDI service already lists. open() makes the
 * client and its two ports, looks up both endpoints and connects the source. Packets then pass
 * from onRead() through the exchange to the unit, whose replies come back to send(). destination_
 * links the two halves: it marks the object as open, and while it is null send() drops the
 * replies.
 */
#include "sim/simulatedunitports.h"

#include "platform/midikit/midipacketlist.h"

using midikit::MidiService;

SimulatedUnitPorts::SimulatedUnitPorts(SimulatedUnit& unit, MidiService& service, QObject* parent)
    : QObject(parent), client_(service),
      exchange_(unit, [this](const auto& replies) { send(replies); }, [this] { emit firmwareComplete(); })
{
    connect(&in_, &midikit::MidiPort::read, this, &SimulatedUnitPorts::onRead);
}

SimulatedUnitPorts::~SimulatedUnitPorts() = default;

midikit::MidiEndpointPtr SimulatedUnitPorts::find(MidiService::Direction direction, const QString& name) const
{
    const bool source = direction == MidiService::Direction::source;
    const int n = source ? client_.numberOfSources() : client_.numberOfDestinations();
    for (int i = 0; i < n; ++i) {
        auto e = source ? client_.getSource(i) : client_.getDestination(i);
        // Either name is enough, and the first match in the service's order wins when several
        // endpoints share it.
        if (e && (e->deviceName() == name || e->stringProperty(midikit::Property::name) == name))
            return e;
    }
    return nullptr;
}

bool SimulatedUnitPorts::open(const QString& inputName, const QString& outputName)
{
    if (isOpen())
        return true;
    // Skipped on a retry once the client has its handle, so waiting for an endpoint to appear
    // repeats only the lookup below.
    if (!client_.handle()) {
        client_.init(QStringLiteral("korva-sim-unit"));
        if (!client_.handle()) {
            problem_ = QStringLiteral("no MIDI system (error %1)").arg(client_.lastError());
            return false;
        }
        client_.createInputPort(QStringLiteral("unit in"), in_);
        client_.createOutputPort(QStringLiteral("unit out"), out_);
        if (!in_.isCreated() || !out_.isCreated()) {
            problem_ = QStringLiteral("ports not created (error %1)").arg(client_.lastError());
            return false;
        }
    }
    const auto source = find(MidiService::Direction::source, inputName);
    const auto destination = find(MidiService::Direction::destination, outputName);
    if (!source || !destination) {
        problem_ = !source ? QStringLiteral("no source \"%1\"").arg(inputName)
                           : QStringLiteral("no destination \"%1\"").arg(outputName);
        return false;
    }
    in_.connectSource(source);
    if (in_.lastError()) {
        problem_ = QStringLiteral("cannot connect to \"%1\" (error %2)").arg(inputName).arg(in_.lastError());
        return false;
    }
    // Set last, since isOpen() reads it: a failure above leaves the object closed and open() can
    // be called again.
    destination_ = destination;
    problem_.clear();
    return true;
}

void SimulatedUnitPorts::onRead(const midikit::MidiEndpointPtr&, const midikit::MidiPacketList& packets)
{
    for (const midikit::MidiPacket& p : packets.packets())
        exchange_.feed(p.dataMemory().bytes());
}

void SimulatedUnitPorts::send(const std::vector<SimulatedUnit::Message>& replies)
{
    if (!destination_)
        return;
    std::vector<midikit::MidiPacket> packets;
    for (const auto& r : replies)
        packets.emplace_back(ByteBuffer(std::span<const std::uint8_t>(r)));
    midikit::MidiPacketList list;
    // One packet for each reply, all in one list, so a failure adds one to the count however many
    // replies it held.
    if (list.fillList(packets)) {
        client_.send(out_, destination_, list);
        if (client_.lastError())
            ++sendErrors_;
    } else {
        ++sendErrors_;
    }
}
