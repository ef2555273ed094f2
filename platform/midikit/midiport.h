#pragma once

#include "platform/midikit/midiendpoint.h"
#include "platform/midikit/midiobject.h"
#include "platform/midikit/midipacketlist.h"
#include "platform/midikit/midiservice.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace midikit {

// A client's input or output port. Made empty, then created by
// MidiClient::createInputPort / createOutputPort (handle() not 0 after).
//
// An input port raises read() for data from every source connected to it, on
// the Qt event thread, once per delivery (one packet list). Connections only
// accumulate: there is no disconnect; they end when the port is destroyed.
// It is safe to destroy the port from a slot of read().
class MidiPort : public QObject, public MidiObject {
    Q_OBJECT
public:
    explicit MidiPort(QObject* parent = nullptr);
    ~MidiPort() override;

    bool isCreated() const { return session_ != nullptr; }
    bool isInput() const { return isCreated() && direction_ == MidiService::Direction::source; }
    QString name() const { return name_; }

    // Input ports only: from now on read() also gives that source's data.
    // lastError(): 0 on success (also when the source is connected already:
    // its data still arrives once; a connection that went dead is made
    // anew), err::invalidPort on an output or
    // uncreated port, err::unknownEndpoint for nothing, a destination or a
    // source that is gone, or the service's error.
    void connectSource(const MidiEndpointPtr& source);

    // Number of sources connected so far.
    int connectionCount() const { return static_cast<int>(connections_.size()); }

signals:
    void read(const midikit::MidiEndpointPtr& source, const midikit::MidiPacketList& packets);

private:
    friend class MidiClient;
    void attach(std::shared_ptr<MidiService::Session> session, MidiService::Direction direction,
                const QString& name);

    struct Link {
        std::int32_t sourceId;
        std::unique_ptr<MidiService::Connection> connection;
    };

    std::shared_ptr<MidiService::Session> session_;
    MidiService::Direction direction_ = MidiService::Direction::source;
    QString name_;
    std::vector<Link> connections_;
};

}  // namespace midikit
