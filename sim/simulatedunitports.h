#pragma once

#include "sim/simulatedunit.h"
#include "sim/unitexchange.h"

#include "platform/midikit/midiclient.h"
#include "platform/midikit/midiport.h"

#include <QObject>
#include <QString>

#include <memory>

// Runs a simulated unit on the MIDI service: what arrives from one source
// goes to the unit message by message, and the unit's replies go to one
// destination, each as one message.
class SimulatedUnitPorts : public QObject {
    Q_OBJECT
public:
    SimulatedUnitPorts(SimulatedUnit& unit, midikit::MidiService& service, QObject* parent = nullptr);
    ~SimulatedUnitPorts() override;

    // Finds the source and the destination by their full name ("client:port")
    // or their name, and connects. True once both are in use; may be called
    // again until it is (for endpoints that appear later).
    bool open(const QString& inputName, const QString& outputName);
    bool isOpen() const { return destination_ != nullptr; }
    // What the last failed open lacked, for the program's messages.
    const QString& lastProblem() const { return problem_; }

    // Messages sent that the service refused.
    int sendErrors() const { return sendErrors_; }

signals:
    // The empty firmware block has just ended a download.
    void firmwareComplete();

private:
    void onRead(const midikit::MidiEndpointPtr& source, const midikit::MidiPacketList& packets);
    void send(const std::vector<SimulatedUnit::Message>& replies);
    midikit::MidiEndpointPtr find(midikit::MidiService::Direction direction, const QString& name) const;

    midikit::MidiClient client_;
    midikit::MidiPort in_;
    midikit::MidiPort out_;
    midikit::MidiEndpointPtr destination_;
    UnitExchange exchange_;
    QString problem_;
    int sendErrors_ = 0;
};
