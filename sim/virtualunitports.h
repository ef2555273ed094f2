#pragma once

#include "sim/simulatedunit.h"
#include "sim/unitexchange.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class RtMidiIn;
class RtMidiOut;

// Runs a simulated unit on two MIDI ports of its own, which other programs
// list among their destinations and sources like a real unit's: the host
// sends to kInputName and reads from kOutputName. Each port is an RtMidi
// virtual port; on JACK each belongs to a client of its own, so the full
// names are "client:port".
class VirtualUnitPorts : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kInputClient = "Korva sim unit in";
    static constexpr const char* kInputPort = "MIDI In";
    static constexpr const char* kOutputClient = "Korva sim unit out";
    static constexpr const char* kOutputPort = "MIDI Out";

    explicit VirtualUnitPorts(SimulatedUnit& unit, QObject* parent = nullptr);
    ~VirtualUnitPorts() override;

    // Makes both ports on the MIDI system the host program would use (the
    // ALSA sequencer, else a running JACK server). True once both exist; may
    // be called again until they do (for a system that comes up later).
    bool open();
    bool isOpen() const { return out_ != nullptr; }
    const QString& lastProblem() const { return problem_; }

    // Full names as a host lists them on JACK.
    static QString inputName();
    static QString outputName();

signals:
    // The empty firmware block has just ended a download.
    void firmwareComplete();

private:
    static void onRtMessage(double, std::vector<unsigned char>* message, void* user);
    void send(const std::vector<SimulatedUnit::Message>& replies);

    UnitExchange exchange_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
    QString problem_;
};
