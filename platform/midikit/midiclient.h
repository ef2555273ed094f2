#pragma once

#include "platform/midikit/midiendpoint.h"
#include "platform/midikit/midiobject.h"
#include "platform/midikit/midipacketlist.h"
#include "platform/midikit/midiservice.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace midikit {

class MidiPort;

// A MIDI client: the program's session on the MIDI system, through which it
// lists endpoints, makes its ports and sends packets.
//
// lastError() is set by init, createOutputPort, createInputPort,
// findObjectByUniqueId and send (0 on success); the counts and getters leave
// it alone. Dropping the client makes no call: ports and endpoints made
// through it keep working.
class MidiClient : public MidiObject {
public:
    // Works on MidiService::current() as it is when the client is made.
    MidiClient();
    explicit MidiClient(MidiService& service);
    ~MidiClient() override;

    MidiClient(const MidiClient&) = delete;
    MidiClient& operator=(const MidiClient&) = delete;

    // Opens the session. Afterwards handle() is not 0 exactly when the client
    // exists; on a machine without a MIDI system it stays 0 and lastError()
    // is err::invalidClient.
    void init(const QString& name);
    QString name() const { return name_; }

    // Make the port object the client's output or input port. Without a
    // handle, or when the system refuses, the port stays uncreated and
    // lastError() is not 0.
    void createOutputPort(const QString& name, MidiPort& port);
    void createInputPort(const QString& name, MidiPort& port);

    // Endpoints in the system's order, listed at the time of the call; 0 and
    // nullptr without a handle or outside the range.
    int numberOfSources() const;
    MidiEndpointPtr getSource(int index) const;
    int numberOfDestinations() const;
    MidiEndpointPtr getDestination(int index) const;

    // The source or destination with that unique ID, or nullptr
    // (lastError err::objectNotFound).
    MidiEndpointPtr findObjectByUniqueId(std::int32_t uniqueId);

    // Sends every packet of the list, in order, each as one message, to the
    // destination through the client's output port.
    void send(const MidiPort& port, const MidiEndpointPtr& destination, const MidiPacketList& packets);

    const std::shared_ptr<MidiService::Session>& session() const { return session_; }

private:
    void createPort(MidiService::Direction direction, const QString& name, MidiPort& port);
    std::vector<MidiService::EndpointInfo> list(MidiService::Direction direction) const;
    MidiEndpointPtr at(MidiService::Direction direction, int index) const;

    MidiService& service_;
    std::shared_ptr<MidiService::Session> session_;
    QString name_;
};

}  // namespace midikit
