/*
 * Holds the state shared by the midisr protocol code, together with the three window pointers it
 * sends to. The pointers are borrowed, so nothing here deletes them. reset() leaves sysxmb null,
 * and init() is what allocates it.
 */
#include "link/midisr.h"
#include "link/midisr_targets.h"

namespace midisr {

std::uint8_t midistd = 0x20;
std::uint8_t midiidbyte = 0x7F;
bool update = true;
bool downfw = false;
std::int32_t sentlen = 0;
std::unique_ptr<QFile> stream;
std::unique_ptr<ByteBuffer> sysxmb;
std::int32_t sysxlen = 0;
std::int32_t qff = 0, qfs = 0, qfm = 0, qfh = 0;
bool sysxoverflow = false;

namespace {
SendEntry* sendEntry = nullptr;
PortsView* portsView = nullptr;
MainView* mainView = nullptr;
}  // namespace

void setSendEntry(SendEntry* entry) { sendEntry = entry; }
void setPortsView(PortsView* view) { portsView = view; }
void setMainView(MainView* view) { mainView = view; }

SendEntry* sendTarget() { return sendEntry; }
PortsView* portsTarget() { return portsView; }
MainView* mainTarget() { return mainView; }

// The window pointers are not part of this state: a reset leaves the windows connected.
void reset()
{
    midistd = 0x20;
    midiidbyte = 0x7F;
    update = true;
    downfw = false;
    sentlen = 0;
    stream.reset();
    sysxmb.reset();
    sysxlen = 0;
    sysxoverflow = false;
    qff = qfs = qfm = qfh = 0;
}

void init() { sysxmb = std::make_unique<ByteBuffer>(128); }

}  // namespace midisr
