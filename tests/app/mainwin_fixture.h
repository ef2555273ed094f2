#pragma once

// Shared set-up of the main window tests: an in-memory MIDI system with one
// unit on it, a scripted desktop, a private application folder, and helpers
// that act as a user would (clicks and keys) and read what reached the unit.

#include "app/mainwin.h"
#include "controls/keybd.h"
#include "controls/led8h.h"
#include "controls/mselect.h"
#include "controls/qzkey.h"
#include "controls/tckey.h"
#include "link/config.h"
#include "link/midisr.h"
#include "link/qzsr.h"
#include "platform/menubar.h"
#include "platform/midikit/memorymidiservice.h"
#include "platform/midikit/scopedmidiservice.h"
#include "ports/midiio.h"
#include "ports/trafficlog.h"
#include "ports/trafficlogmodel.h"
#include "ports/trafficlogview.h"
#include "tests/support/freshprogramstate.h"
#include "tests/support/hexbytes.h"
#include "tests/support/scripteddesktop.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class MainWindowTest : public ::testing::Test, protected FreshProgramState {
protected:
    MainWindowTest()
    {
        unitIn = service.addSource(QStringLiteral("Korva Out"), QStringLiteral("Korva"));
        unitOut = service.addDestination(QStringLiteral("Korva In"), QStringLiteral("Korva"));
    }
    ~MainWindowTest() override
    {
        delete mainwin::ifExists();
        delete midiio::ifExists();
        if (keybd::exists())
            delete &keybd::instance();
    }

    mainwin& window() { return mainwin::instance(); }
    midiio& ports() { return midiio::instance(); }

    static void click(QWidget* w, QPoint at = QPoint()) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

    // Clicks a radio button on its caption: the button takes clicks on its
    // mark and its text only, so its middle lies outside a short caption.
    static void click(QRadioButton* b)
    {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        click(b, b->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &opt, b).center());
    }

    // Opens both ports as a user does, with the ports window's lamps.
    void openPorts()
    {
        click(ports().minopen);
        click(ports().moutopen);
        service.clearSent();
    }

    // The messages that reached the unit since the last call, in hex.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        for (const ByteBuffer& mb : service.sentTo(unitOut))
            out.push_back(hex(mb));
        service.clearSent();
        return out;
    }

    // A message from the unit.
    void fromUnit(const std::string& bytes) { service.inject(unitIn, hexbytes(bytes)); }

    // A configuration reply of block 5, 6 or 12 from the unit: bytes from
    // offset on, packed in groups of seven with their bit 7s after each group.
    void replyConfig(std::uint8_t block, std::uint8_t offset, const std::vector<std::uint8_t>& values)
    {
        std::vector<std::uint8_t> payload{offset};
        payload.insert(payload.end(), values.begin(), values.end());
        ByteBuffer mb{0xF0, 0x7E, 0x7F, static_cast<std::uint8_t>(block + 0x20),
                      static_cast<std::uint8_t>(payload.size())};
        auto append = [&mb](std::uint8_t b) {
            mb.resize(mb.size() + 1);
            mb.set(static_cast<std::ptrdiff_t>(mb.size() - 1), b);
        };
        for (std::size_t group = 0; group < payload.size(); group += 7) {
            const std::size_t n = std::min<std::size_t>(7, payload.size() - group);
            std::uint8_t high = 0;
            for (std::size_t k = 0; k < n; ++k) {
                append(payload[group + k] & 0x7F);
                high |= static_cast<std::uint8_t>((payload[group + k] >> 7) << (n - 1 - k));
            }
            append(high);
        }
        append(0xF7);
        service.inject(unitIn, mb);
    }

    // A configuration write and the notice after it, in hex.
    static std::vector<std::string> written(int block, int offset, int value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "F0 7E 7F %02X 02 %02X %02X 00 F7", block, offset, value);
        return {text, "F0 7E 7F 07 00 F7"};
    }
    static std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    // Picks a row in a selector's drop-down list, as a user does.
    static void choose(mselect* s, int row)
    {
        QComboBox* box = s->Cb1;
        box->showPopup();
        QAbstractItemView* list = box->view();
        const QRect r = list->visualRect(box->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        if (list->isVisible())
            box->hidePopup();
    }

    static QStringList rows(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    static std::string hex(const ByteBuffer& mb)
    {
        std::string s = qzsr::mb2hex(mb, static_cast<std::int32_t>(mb.size()));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }

    // Design coordinates: from the top left of the content, below the menu bar.
    static QRect design(const QWidget* w) { return platform::contentGeometry(*w); }

    midikit::MemoryMidiService service;
    midikit::ScopedMidiService scoped{service};
    ScriptedDesktop desktop;
    std::int32_t unitIn = 0;
    std::int32_t unitOut = 0;
};
