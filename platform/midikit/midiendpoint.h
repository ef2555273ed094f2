#pragma once

#include "platform/midikit/midiobject.h"
#include "platform/midikit/midiservice.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace midikit {

// A MIDI source or destination as a client listed it. It keeps the client's
// session alive, so messages still reach it after the client that listed it
// is dropped. Properties are read from the system at each call: a renamed
// endpoint shows its new name, a removed one has no properties.
class MidiEndpoint : public MidiObject {
public:
    MidiEndpoint(std::shared_ptr<MidiService::Session> session, std::int32_t uniqueId,
                 MidiService::Direction direction);

    std::int32_t uniqueId() const { return uniqueId_; }
    MidiService::Direction direction() const { return direction_; }
    bool isSource() const { return direction_ == MidiService::Direction::source; }

    // Text of Property::name or Property::model; nothing when the endpoint
    // does not hold it (lastError unknownProperty) or is gone (unknownEndpoint).
    std::optional<QString> stringProperty(Property key) const;
    // Bytes of Property::connectionUniqueId; nothing when not held as data.
    std::optional<QByteArray> binaryProperty(Property key) const;

    // The name Windows-style device lists show.
    QString deviceName() const;

    const std::shared_ptr<MidiService::Session>& session() const { return session_; }

private:
    std::shared_ptr<MidiService::Session> session_;
    std::int32_t uniqueId_;
    MidiService::Direction direction_;
};

// An endpoint reference; nullptr is "nothing".
using MidiEndpointPtr = std::shared_ptr<MidiEndpoint>;

}  // namespace midikit
