#pragma once

// Error numbers that the kit's objects leave in lastError(); 0 is success.
// The client-side classes use negative numbers, the Windows-style device
// classes small positive ones, so an error box shows which side failed.
namespace midikit::err {

inline constexpr int none = 0;

// MidiClient, MidiPort, MidiEndpoint, SysexSendRequest, MidiPacketList.
inline constexpr int invalidClient = -1;     // client has no handle (init failed or never ran)
inline constexpr int invalidPort = -2;       // port not created, or the wrong kind for the call
inline constexpr int unknownEndpoint = -3;   // endpoint is nothing, gone, or of the wrong kind
inline constexpr int unknownProperty = -4;   // the object does not hold that property
inline constexpr int invalidParameter = -5;  // bad length, empty message, oversized packet
inline constexpr int serviceFailure = -6;    // the MIDI system refused the call
inline constexpr int objectNotFound = -7;    // findObjectByUniqueId found nothing

// WindowsMidi, WindowsMidiInput, WindowsMidiOutput.
inline constexpr int winOutputInUse = 1;     // output object already has a device open
inline constexpr int winBadDeviceId = 2;     // no device with that index, or it is gone
inline constexpr int winFailure = 3;         // the MIDI system refused the call
inline constexpr int winInputInUse = 4;      // input object already has a device open
inline constexpr int winNotOpen = 5;         // the call needs an open device
inline constexpr int winNoDriver = 6;        // no MIDI system on this machine
inline constexpr int winInvalidParameter = 11;  // not a valid short message, or empty data

// A service error as the Windows-style classes report it.
constexpr int toWindows(int error)
{
    if (error == none || error > 0)
        return error;
    return error == unknownEndpoint ? winBadDeviceId : winFailure;
}

}  // namespace midikit::err
