// The CoreMIDI back end of the MIDI ports window.
#include "ports/midiio.h"

#include "controls/qzkey.h"
#include "platform/desktop.h"
#include "platform/midikit/midiclient.h"
#include "platform/midikit/midiport.h"
#include "platform/midikit/sysexsendrequest.h"
#include "ports/mymacmidiport.h"
#include "ports/porterror.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"

#include <QComboBox>

using midikit::MidiEndpointPtr;
using midikit::Property;

namespace {

// Model:Name, then :Device when the endpoint has a connected device.
QString portRowText(const QString& model, const QString& name, const QString& device)
{
    // A missing property arrives as an empty string and keeps its colon: model "M1" and name "Port
    // A" give "M1:Port A", a device "Synth" makes that "M1:Port A:Synth", and without a model it
    // is ":Port A".
    QString row = model + QLatin1Char(':') + name;
    if (!device.isEmpty())
        row += QLatin1Char(':') + device;
    return row;
}

// Fills one list and its endpoint array together, so row i and element i
// always name the same endpoint.
template <typename Count, typename Get>
void fillPortList(midiio& w, QComboBox* box, std::vector<MidiEndpointPtr>& endpoints, Count count, Get get)
{
    endpoints.clear();
    box->clear();
    const int n = count();
    for (int i = 0; i < n; ++i) {
        MidiEndpointPtr ep = get(i);
        // Skipped before either side grows; adding only a row here would shift all later rows
        // against their endpoints.
        if (!ep)
            continue;
        const QString name = midiio::cfstring(ep->stringProperty(Property::name));
        const QString model = midiio::cfstring(ep->stringProperty(Property::model));
        const QString device = w.macgetdevicenames(ep);
        box->addItem(portRowText(model, name, device));
        endpoints.push_back(std::move(ep));
    }
    // With no endpoints the index is -1, which macminopen and macmoutopen take as nothing
    // selected.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

template <typename T>
const T* at(const std::vector<T>& v, int index)
{
    // Rejects -1, the index of an empty selection, as well as a row past the end. The pointer
    // returned is good only until the vector is next refilled.
    if (index < 0 || static_cast<std::size_t>(index) >= v.size())
        return nullptr;
    return &v[static_cast<std::size_t>(index)];
}

}  // namespace

QString midiio::cfstring(const std::optional<QString>& s) { return s.value_or(QString()); }

void midiio::macrefreshmidi()
{
    // The old client and ports go without a call; their connections end with them.
    macclient = std::make_unique<midikit::MidiClient>();
    macclient->init(QStringLiteral("CoreMIDI"));
    if (macclient->handle() == 0) {
        platform::desktop().showMessage(QStringLiteral("Couldn't create a MIDI Client..."));
        platform::desktop().quit(0);
    }

    macoutport = std::make_unique<midikit::MidiPort>();
    // The client sets up the port object it is handed, and lastError is read before the next
    // client call so that the message belongs to this step.
    macclient->createOutputPort(QStringLiteral("outport"), *macoutport);
    if (macclient->lastError() != 0)
        platform::desktop().showMessage(QStringLiteral("MidiClient MBS Init failed: ")
                                        + QString::number(macclient->lastError()));
    macsetupdestinations();

    macinport = std::make_unique<mymacmidiport>();
    macclient->createInputPort(QStringLiteral("inport"), *macinport);
    if (macclient->lastError() != 0)
        platform::desktop().showMessage(QStringLiteral("MidiClient MBS Init failed: ")
                                        + QString::number(macclient->lastError()));
    macsetupsources();
}

// Needs macclient, so macrefreshmidi calls it only after the client is made.
void midiio::macsetupdestinations()
{
    fillPortList(*this, MidiOut, macrealDestinations, [this] { return macclient->numberOfDestinations(); },
                 [this](int i) { return macclient->getDestination(i); });
}

void midiio::macsetupsources()
{
    fillPortList(*this, midiin, macrealsources, [this] { return macclient->numberOfSources(); },
                 [this](int i) { return macclient->getSource(i); });
}

// Gives the name of the first connected object the client can find, or an empty string. An ID that
// finds nothing is passed over, but a found object without a name ends the search with an empty
// result.
QString midiio::macgetdevicenames(const MidiEndpointPtr& endpoint)
{
    if (!endpoint || !macclient)
        return {};
    const std::optional<QByteArray> data = endpoint->binaryProperty(Property::connectionUniqueId);
    if (!data)
        return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data->constData());
    // Whole 4-byte big-endian IDs only; a short tail is not an ID.
    for (qsizetype off = 0; off + 4 <= data->size(); off += 4) {
        // The bytes 00 01 E2 40 give 0x0001E240, or 123456. Each byte is widened to unsigned
        // before its shift, so a first byte of 80 or more cannot overflow a signed int; the cast
        // below turns FF FF FF FE into -2.
        const std::uint32_t u = (std::uint32_t(bytes[off]) << 24) | (std::uint32_t(bytes[off + 1]) << 16)
                                | (std::uint32_t(bytes[off + 2]) << 8) | std::uint32_t(bytes[off + 3]);
        const auto id = static_cast<std::int32_t>(u);
        // Zero is not a valid CoreMIDI unique ID, so nothing is looked up for it.
        if (id == 0)
            continue;
        if (const MidiEndpointPtr found = macclient->findObjectByUniqueId(id))
            return cfstring(found->stringProperty(Property::name));
    }
    return {};
}

void midiio::macminopen()
{
    if (minopen->lit)
        minopen->setlit(false);  // the source stays connected
    else if (midiin->currentIndex() == -1)
        platform::desktop().showMessage(QStringLiteral("Please select an input device."));
    else
        minopen->setlit(macopenmidiin());
    // The list is locked while the lamp is lit, so the user cannot pick another row under an open
    // port.
    midiin->setEnabled(!minopen->lit);
}

bool midiio::macopenmidiin()
{
    const int index = midiin->currentIndex();
    if (index < 0) {
        maccurrentsource.reset();
        midiin->setEnabled(true);
        return false;
    }
    const MidiEndpointPtr* source = at(macrealsources, index);
    maccurrentsource = source ? *source : nullptr;
    if (!maccurrentsource)
        return false;
    macinport->connectSource(maccurrentsource);
    const int error = macinport->lastError();
    // The result is logged whether or not it worked; a row ending in 0 is a successful connection.
    eListin->logModel()->insertTopText(QStringLiteral("inport.connectSource ") + QString::number(error));
    // A source that could not be connected sends nothing here: the lamp stays dark.
    return error == 0;
}

void midiio::macmoutopen()
{
    if (moutopen->lit) {
        moutopen->setlit(false);
        // An output has no connection to end: the destination is named at each send, so forgetting
        // it is enough.
        maccurrentdest.reset();
    } else if (MidiOut->currentIndex() == -1) {
        platform::desktop().showMessage(QStringLiteral("Please select an output device."));
    } else {
        moutopen->setlit(macopenmidiout(MidiOut->currentIndex()));
    }
    MidiOut->setEnabled(!moutopen->lit);
}

bool midiio::macopenmidiout(int index)
{
    // The parameter is only checked for being negative; the endpoint comes from the list's current
    // row, which is the value macmoutopen passes.
    if (index < 0) {
        maccurrentdest.reset();
        MidiOut->setEnabled(true);
        return false;
    }
    const MidiEndpointPtr* dest = at(macrealDestinations, MidiOut->currentIndex());
    maccurrentdest = dest ? *dest : nullptr;
    if (!maccurrentdest)
        return false;
    eListout->logModel()->insertTopText(QStringLiteral("outport.connectSource ")
                                        + QString::number(macoutport->lastError()));
    return true;
}

void midiio::macoutlong(const ByteBuffer& mb)
{
    // With a dark lamp the message is dropped and the caller is not told.
    if (!moutopen->lit)
        return;
    midikit::SysexSendRequest request;
    request.setData(mb);
    request.setDestination(maccurrentdest);
    request.setLength(static_cast<std::int64_t>(mb.size()));
    request.send();
    // Kind 0 stands for the output side, as in zovododerror.
    if (request.lastError() != 0)
        macmidierror(0, request.lastError());
}

void midiio::macmidierror(int kind, int error)
{
    platform::desktop().showMessage(portErrorText(kind, error));
}

void midiio::macoutshort(const ByteBuffer& mb)
{
    midikit::MidiPacketList packets;
    if (!packets.fillList({midikit::MidiPacket(mb)}))
        platform::desktop().showMessage(QStringLiteral("packs bad"));
    // The destination goes along with each send, so a newly opened output takes effect with the
    // next message. A dark lamp means nothing is sent.
    if (moutopen->lit && macclient && macoutport)
        macclient->send(*macoutport, maccurrentdest, packets);
}
