/*
 * Turns each call that draws or sends into a line of text in calls, made of a short tag and the
 * argument. The object registers itself in three roles when it is made and withdraws from them
 * when it goes, so a test only has to keep it alive while the protocol module runs.
 */
#include "recordingviews.h"

#include "link/midisr.h"
#include "link/qzsr.h"

RecordingViews::RecordingViews()
{
    // Gives these three blocks an empty mirror from the start, so a test finds them in the map
    // before the module has asked for one.
    for (std::uint8_t block : {5, 6, 12})
        mirrors[block] = {};
    midisr::setSendEntry(this);
    midisr::setPortsView(this);
    midisr::setMainView(this);
}

RecordingViews::~RecordingViews()
{
    // Clears the roles so that the module is not left pointing at a destroyed object.
    midisr::setSendEntry(nullptr);
    midisr::setPortsView(nullptr);
    midisr::setMainView(nullptr);
}

// Swapping with an empty vector hands the lines over and leaves calls empty in one step. sent is
// not touched and keeps growing.
std::vector<std::string> RecordingViews::take()
{
    std::vector<std::string> out;
    out.swap(calls);
    return out;
}

void RecordingViews::outlong(const ByteBuffer& mb)
{
    sent.push_back(mb);
    calls.push_back("send " + qzsr::mb2hex(mb, static_cast<std::int32_t>(mb.size())));
}

void RecordingViews::addInputRow(const char* label, std::span<const std::uint8_t> bytes)
{
    calls.push_back(std::string("row: ") + label
                    + qzsr::mb2hex(bytes, static_cast<std::int32_t>(bytes.size())));
}

void RecordingViews::setMtcText(const std::string& text) { calls.push_back("mtc " + text); }
void RecordingViews::updpoz(const std::string& tc) { calls.push_back("updpoz " + tc); }
void RecordingViews::setCorerev(const std::string& text) { calls.push_back("corerev " + text); }
void RecordingViews::setMainrev(const std::string& text) { calls.push_back("mainrev " + text); }

void RecordingViews::gpinDisplay(std::uint8_t bits)
{
    calls.push_back("gpin " + qzsr::byte2hex(bits));
}

// Leaves no line in calls. A block not yet in the map gets an empty mirror, and the reference
// stays valid when others are added.
MainView::ConfigMirror& RecordingViews::configMirror(std::uint8_t block)
{
    return mirrors[block];
}

void RecordingViews::updconf() { calls.push_back("updconf"); }
void RecordingViews::descClear() { calls.push_back("desc clear"); }
void RecordingViews::descAddRow(const std::string& text) { calls.push_back("desc " + text); }
void RecordingViews::setDCount(const std::string& text) { calls.push_back("dcount " + text); }

void RecordingViews::setKResetEnabled(bool enabled)
{
    calls.push_back(enabled ? "reset enabled" : "reset disabled");
}
