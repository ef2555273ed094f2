/*
 * Represents one endpoint by its session and unique ID and looks its properties up in the session
 * at each call, caching none. A missing session is treated like a removed endpoint. The two
 * property readers leave their result in lastError(), while deviceName does not touch it.
 */
#include "platform/midikit/midiendpoint.h"

#include "platform/midikit/midikiterror.h"

namespace midikit {

MidiEndpoint::MidiEndpoint(std::shared_ptr<MidiService::Session> session, std::int32_t uniqueId,
                           MidiService::Direction direction)
    : session_(std::move(session)), uniqueId_(uniqueId), direction_(direction)
{
    // Going through the unsigned type keeps a negative ID from being sign-extended in a wider
    // handle: -2 becomes 0xFFFFFFFE.
    setHandle(static_cast<std::uint32_t>(uniqueId));
}

std::optional<QString> MidiEndpoint::stringProperty(Property key) const
{
    const auto info = session_ ? session_->find(uniqueId_) : std::nullopt;
    if (!info) {
        setLastError(err::unknownEndpoint);
        return std::nullopt;
    }
    std::optional<QString> value;
    if (key == Property::name)
        value = info->name;
    else if (key == Property::model)
        value = info->model;
    // Any other key leaves the value absent and counts as unknown, while a name that is held but
    // empty is a success.
    setLastError(value ? err::none : err::unknownProperty);
    return value;
}

std::optional<QByteArray> MidiEndpoint::binaryProperty(Property key) const
{
    const auto info = session_ ? session_->find(uniqueId_) : std::nullopt;
    if (!info) {
        setLastError(err::unknownEndpoint);
        return std::nullopt;
    }
    // Data of zero bytes counts as held; only absent data or another key fails.
    if (key != Property::connectionUniqueId || !info->connectionIds) {
        setLastError(err::unknownProperty);
        return std::nullopt;
    }
    setLastError(err::none);
    const auto& ids = *info->connectionIds;
    // The byte array copies the data, which it must, as info ends with this call.
    return QByteArray(reinterpret_cast<const char*>(ids.data()), static_cast<qsizetype>(ids.size()));
}

QString MidiEndpoint::deviceName() const
{
    const auto info = session_ ? session_->find(uniqueId_) : std::nullopt;
    return info ? info->deviceName : QString();
}

}  // namespace midikit
