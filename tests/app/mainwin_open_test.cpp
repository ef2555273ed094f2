// The main window as it opens: its controls, the selectors it fills, what it
// sends (nothing), its two views and the MIDI status key.

#include "tests/app/mainwin_fixture.h"
#include "tests/controls/qzkeytestpeer.h"

#include "controls/qzkeygeometry.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <map>

namespace {

using Kind = mainwin::Kind;

// Gives the object name that findChild looks up. A negative index marks a single control, whose
// plain name is used; a member of a control array gets its index in brackets, so "kcmd" with index
// 0 becomes "kcmd(0)".
QString designName(const mainwin::ControlDesign& d)
{
    const QString name = QString::fromLatin1(d.name);
    return d.index < 0 ? name : name + QStringLiteral("(%1)").arg(d.index);
}

// Each case turns the result of a qobject_cast into a bool, so a widget of the wrong class gives a
// null pointer and hence false. Two pairs of kinds need more than the cast to be told apart: the
// lit keys and the labels.
bool isKind(const QWidget* w, Kind kind)
{
    switch (kind) {
    case Kind::GroupBox: return qobject_cast<const QGroupBox*>(w);
    // The position display is ruled out by name here, so that a tckey standing where a plain lit
    // button belongs is reported.
    case Kind::LitButton: return qobject_cast<const qzkey*>(w) && !qobject_cast<const tckey*>(w);
    case Kind::PositionDisplay: return qobject_cast<const tckey*>(w);
    case Kind::StaticText: {
        auto* l = qobject_cast<const QLabel*>(w);
        // Both text kinds are a QLabel; only the horizontal alignment flag separates them, and
        // vertical flags are ignored.
        return l && (l->alignment() & Qt::AlignLeft);
    }
    case Kind::RightAlignedText: {
        auto* l = qobject_cast<const QLabel*>(w);
        return l && (l->alignment() & Qt::AlignRight);
    }
    case Kind::RadioButton: return qobject_cast<const QRadioButton*>(w);
    case Kind::ListBox: return qobject_cast<const QListWidget*>(w);
    case Kind::Selector: return qobject_cast<const mselect*>(w);
    case Kind::PushButton: return qobject_cast<const QPushButton*>(w);
    case Kind::LedStrip: return qobject_cast<const led8h*>(w);
    }
    // Reached only with a value that has no case above; such a control then fails its kind check.
    return false;
}

// The first matching class decides. A widget of none of these classes gives a null string, which
// Qt compares as equal to the empty text that the test expects of gpin and gpout.
QString captionOf(const QWidget* w)
{
    if (auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    if (auto* key = qobject_cast<const qzkey*>(w))
        return key->caption;
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}

// Reads the rows in index order without opening the drop-down list, so the current item stays as
// it is.
QStringList itemsOf(const mselect* s)
{
    QStringList out;
    for (int i = 0; i < s->Cb1->count(); ++i)
        out << s->Cb1->itemText(i);
    return out;
}

}  // namespace

using MainOpen = MainWindowTest;

// Walks the design table once and compares each row with the live widget. The expected values
// start from the table and are then adjusted by what opening changes, so a new row needs an entry
// in the maps below only if opening alters it.
TEST_F(MainOpen, every_control_is_made_in_order_at_its_place_with_its_kind_caption_size_and_state)
{
    mainwin& w = window();
    // What the open sequence changes of the design.
    const std::map<QString, QString> captions = {
        {"locatek", "Locate"}, {"kcmd(0)", "Play"}, {"kcmd(1)", "Stop"},
        {"mpoz", "00:00:00:00"}, {"showmidi", "Midi Not Enabled"},
        {"gpout", ""}, {"gpin", ""},
    };
    // Places after the open, in design coordinates. Within a column the selectors stand 40 pixels
    // apart, which is also their height: 165, 205, 245 and so on.
    const std::map<QString, QPoint> moved = {
        {"mlatency", {309, 125}}, {"onpoz", {201, 165}}, {"miditc", {201, 205}},
        {"tallyrq", {201, 245}}, {"rxlocate", {201, 285}}, {"mreccmd", {201, 325}},
        {"mprotocol", {201, 365}}, {"mmididrv", {201, 405}}, {"connector", {421, 125}},
        {"devid", {421, 165}}, {"ireccmd", {421, 205}}, {"ireclen", {421, 245}}, {"stopcmd", {421, 285}},
    };

    const auto designs = mainwin::controlDesigns();
    ASSERT_EQ(designs.size(), 44u);
    QWidget* content = platform::contentArea(w);
    ASSERT_NE(content, nullptr);
    // Creation order shows as the order of each box's children.
    std::map<const QObject*, qsizetype> lastChild;
    // Counts the rows that passed the null check; an ASSERT leaves the test at once, so the total
    // at the end is met only if the whole table was walked.
    int created = 0;
    for (const mainwin::ControlDesign& d : designs) {
        const QString name = designName(d);
        SCOPED_TRACE(name.toStdString());
        // The search goes through all levels below the content, so a control inside the wrong box
        // is still found; the parent's name checked below catches that.
        auto* c = content->findChild<QWidget*>(name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(isKind(c, d.kind));
        EXPECT_EQ(c->parentWidget()->objectName(), d.box ? QString::fromLatin1(d.box) : "content");
        EXPECT_EQ(c->isEnabled(), d.enabled);
        const qsizetype at = c->parent()->children().indexOf(c);
        // try_emplace inserts -1 only for a parent not met before and otherwise hands back the
        // stored index. The first control of a box thus passes even at index 0, and later ones
        // must stand further on: 0, 3, 4 passes, while 3 followed by 2 fails. Gaps are allowed,
        // since a box may have other children.
        auto [last, first] = lastChild.try_emplace(c->parent(), -1);
        EXPECT_GT(at, last->second);
        last->second = at;

        QRect expected(d.left, d.top, d.width, d.height);
        // Selectors take a common size of 100 by 40, with rs422dir wider at 162. The four named
        // here keep the size in the table.
        if (d.kind == Kind::Selector && name != "devid" && name != "ireccmd" && name != "ireclen"
            && name != "stopcmd")
            expected.setSize(QSize(name == "rs422dir" ? 162 : 100, 40));
        // Only the corner moves, so the size set above is kept; the order of these adjustments
        // matters only where two touch the same dimension.
        if (auto it = moved.find(name); it != moved.end())
            expected.moveTopLeft(it->second);
        if (name == "masterbox")
            expected.setHeight(106);
        if (d.kind == Kind::LedStrip)
            expected.setSize(QSize(191, 48));  // eight 21-pixel lamps
        EXPECT_EQ(design(c), expected);

        // A row with a null caption makes no claim about the text, so nothing is compared for it.
        if (d.caption) {
            auto it = captions.find(name);
            EXPECT_EQ(captionOf(c), it != captions.end() ? it->second : QString::fromLatin1(d.caption));
        }
        if (auto* key = qobject_cast<qzkey*>(c)) {
            // The text size follows from the height in the table, not from a height read back from
            // the widget.
            EXPECT_EQ(key->textsize, qzkeygeometry::textSizeForHeight(d.height));
            EXPECT_EQ(key->litcolor, name == "showmidi" ? 0xFF0000u : 0x80FF80u);
        } else if (d.textsize > 0) {
            // A positive size is in pixels and zero stands for the application's font. A negative
            // size meets neither branch, so the font goes unchecked.
            EXPECT_EQ(c->font().pixelSize(), d.textsize);
        } else if (d.textsize == 0) {
            EXPECT_EQ(c->font(), QApplication::font());
        }
        ++created;
    }
    EXPECT_EQ(created, 44);
    EXPECT_EQ(w.kcmd[0]->objectName(), "kcmd(0)");
    EXPECT_EQ(w.Mode[2]->objectName(), "Mode(2)");

    EXPECT_EQ(w.windowTitle(), "Windows Midi");
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());  // not resizable
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainOpen, the_selectors_get_their_captions_items_bindings_and_start_items)
{
    mainwin& w = window();
    const auto selectors = mainwin::selectorDesigns();
    ASSERT_EQ(selectors.size(), 19u);
    for (const mainwin::SelectorDesign& d : selectors) {
        SCOPED_TRACE(d.name);
        // The table holds pointers to members, so each row is bound to one particular field of the
        // window and a swapped pair shows up in the object name.
        const mselect* s = w.*d.selector;
        EXPECT_EQ(s->objectName(), d.name);
        EXPECT_EQ(s->GB1->title(), d.caption);
        EXPECT_EQ(s->Type, d.block);
        EXPECT_EQ(s->offset, d.offset);
        QStringList items;
        for (const char* item : d.items)
            items << item;
        EXPECT_EQ(itemsOf(s), items);
        // Index -1 is a combo box with nothing selected, which differs from showing its first
        // item.
        EXPECT_EQ(s->Cb1->currentIndex(), d.startsOnFirstItem ? 0 : -1);
    }
    EXPECT_FALSE(selectors[0].startsOnFirstItem);  // rs422dir
    EXPECT_FALSE(selectors[2].startsOnFirstItem);  // vidrate1

    // The texts as the unit writes them.
    const QStringList latency = itemsOf(w.mlatency);
    // Quarter steps from -2.00 to 4.00 give 6 / 0.25 + 1 = 25 items. Six of them are written with
    // a comma, and the texts must stay exactly so.
    ASSERT_EQ(latency.size(), 25);
    EXPECT_EQ(latency.filter(",").size(), 6);
    for (const char* comma : {"-1,25", "-0,25", "0,25", "1,25", "2,25", "3,25"})
        EXPECT_TRUE(latency.contains(comma)) << comma;
    EXPECT_EQ(latency.first(), "-2.00");
    EXPECT_EQ(latency.last(), "4.00");
    const QStringList ids = itemsOf(w.midiid);
    ASSERT_EQ(ids.size(), 18);
    EXPECT_EQ(ids[16], "16");
    EXPECT_EQ(ids[17], "7F-All");
    // The two selectors spell the same choice differently, so their item lists can't be shared.
    EXPECT_EQ(itemsOf(w.ireccmd)[1], "RS-422");
    EXPECT_EQ(itemsOf(w.mreccmd)[1], "RS422");
}

TEST_F(MainOpen, after_open_nothing_is_sent_and_the_panel_shows_its_design_state)
{
    mainwin& w = window();
    // Nothing even reached the send path: the ports window logs every attempt.
    EXPECT_EQ(ports().eListout->logModel()->log().size(), 0u);
    EXPECT_TRUE(service.sent().empty());
    EXPECT_FALSE(midisr::update);

    EXPECT_EQ(w.rs422dir->Cb1->currentIndex(), -1);
    EXPECT_EQ(w.vidrate1->Cb1->currentIndex(), -1);
    EXPECT_EQ(w.Desc->count(), 0);
    EXPECT_EQ(w.Mode[1]->text(), "Untitled");
    EXPECT_EQ(w.rs422box->title(), "RS-422");
    for (QRadioButton* b : w.Mode)
        EXPECT_FALSE(b->isChecked());
    // isVisibleTo asks whether the control would show with the window, so the answer depends on
    // the control and its boxes and not on the state of the screen.
    for (mselect* s : {w.devid, w.ireccmd, w.ireclen, w.stopcmd})
        EXPECT_TRUE(s->isVisibleTo(&w));
    EXPECT_EQ(design(w.masterbox).height(), 106);
    // Gathered into one list so that a failure prints the whole column: eight selectors from 125
    // in steps of 40.
    std::vector<int> tops;
    for (mselect* s : {w.midiid, w.onpoz, w.miditc, w.tallyrq, w.rxlocate, w.mreccmd, w.mprotocol, w.mmididrv})
        tops.push_back(design(s).top());
    EXPECT_EQ(tops, std::vector<int>({125, 165, 205, 245, 285, 325, 365, 405}));

    // The strips, the ports window and the keys.
    EXPECT_EQ(w.gpin->gb->title(), "GPIO Input = $0");
    EXPECT_EQ(w.gpout->gb->title(), "GPIO Output = $0");
    EXPECT_FALSE(w.gpin->mousenab);
    EXPECT_TRUE(w.gpout->mousenab);
    EXPECT_TRUE(ports().isVisible());
    EXPECT_TRUE(ports().fvisible);
    EXPECT_TRUE(w.mpoz->lit);
    EXPECT_FALSE(w.locatek->lit);
    EXPECT_EQ(w.lastlocate, "00:00:00:00");
    EXPECT_EQ(w.umode, 0);
    EXPECT_EQ(w.corerev->text(), "corerev");
    EXPECT_EQ(w.mainrev->text(), "mainrev");
    EXPECT_EQ(w.DCount->text(), "");
    // Each mirror must equal a value-initialised one, as no reply from the unit has arrived yet.
    for (const auto* mirror : {&w.Uconfig, &w.iconfig, &w.mconfig})
        EXPECT_EQ(*mirror, MainView::ConfigMirror{});
}

TEST_F(MainOpen, the_open_makes_the_ports_window_and_loads_the_settings)
{
    // The settings file alternates a line with a key and a line with its value. It has to be in
    // place before window() is called, because the open reads it.
    QFile ini(QDir(folder.path()).filePath("zovodod.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("midiout\nKorva In\nKeyboard_left\n321\n");
    ini.close();
    window();
    ASSERT_NE(midiio::ifExists(), nullptr);
    // Naming an existing port in the settings doesn't open it; its lamp stays unlit.
    EXPECT_FALSE(midiio::ifExists()->moutopen->lit);
    EXPECT_EQ(config::getstring("midiout"), "Korva In");
}

TEST_F(MainOpen, a_settings_file_that_is_nonsense_or_unreadable_opens_with_the_defaults)
{
    const QString path = QDir(folder.path()).filePath("zovodod.ini");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 0) {
            QFile ini(path);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            QByteArray junk(200000, '\0');
            // The factor is odd, so the low bytes run through all 256 values, line ends and zeros
            // included, before they repeat. The largest product, 199999 * 7919, is about 1.58
            // billion and still fits an int.
            for (int i = 0; i < junk.size(); ++i)
                junk[i] = static_cast<char>((i * 7919) & 0xFF);
            ini.write(junk);
        } else {
            // The file of the first round must go first, since mkdir fails while something of that
            // name exists.
            QFile::remove(path);
            ASSERT_TRUE(QDir(folder.path()).mkdir("zovodod.ini"));  // in the way, unreadable as a file
        }
        mainwin& w = window();
        EXPECT_EQ(w.Desc->count(), 0);
        EXPECT_EQ(w.reference->Cb1->currentIndex(), 0);
        EXPECT_FALSE(ports().moutopen->lit);
        // Without this the second round would get the same window back and never read the changed
        // settings.
        delete &w;
    }
}

TEST_F(MainOpen, view_advanced_toggles_the_width_and_requests_the_whole_configuration_each_time)
{
    mainwin& w = window();
    // The ports must be open for the requests to reach the unit; openPorts also drops what opening
    // sent, so the first pass starts from an empty list.
    openPorts();
    const int height = platform::contentArea(w)->height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the margin of 4.
    EXPECT_EQ(height, design(w.gpin).bottom() + 1 + 4);
    EXPECT_EQ(platform::contentArea(w)->width(), 187);
    // In the first six the fourth byte is the block plus 0x10, so blocks 5, 6 and 12 give 15, 16
    // and 1C, and the sixth byte is the offset, in steps of eight. The order is part of the check.
    const std::vector<std::string> requests = {
        "F0 7E 7F 15 01 00 00 F7", "F0 7E 7F 16 01 00 00 F7", "F0 7E 7F 16 01 08 00 F7",
        "F0 7E 7F 16 01 10 00 F7", "F0 7E 7F 1C 01 00 00 F7", "F0 7E 7F 1C 01 08 00 F7",
        "F0 7E 7F 11 00 F7",
    };
    // Starts narrow, so the passes are wide, narrow, wide. Narrowing sends the requests too, and
    // sent() empties the list, so each pass sees only its own.
    for (int width : {538, 187, 538}) {
        w.vadvanced();
        EXPECT_EQ(platform::contentArea(w)->width(), width);
        EXPECT_EQ(platform::contentArea(w)->height(), height);
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        EXPECT_EQ(sent(), requests);
    }
}

TEST_F(MainOpen, the_midi_status_key_shows_readiness_and_toggles_the_ports_window)
{
    mainwin& w = window();
    // Opened not ready: lit red, and the ports window shown.
    EXPECT_TRUE(w.showmidi->lit);
    EXPECT_EQ(w.showmidi->caption, "Midi Not Enabled");
    EXPECT_EQ(w.showmidi->litcolor, 0xFF0000u);
    EXPECT_EQ(w.showmidi->TextLitcolor, 0xFFFFFFu);
    EXPECT_FALSE(w.fmidiok);

    // The key hides the ports window; later sends while not ready leave it hidden.
    click(w.showmidi);
    EXPECT_FALSE(ports().isVisible());
    QCoreApplication::processEvents();
    // Pending repaints are delivered before the count is taken; otherwise one left from the click
    // would be counted as a redraw caused by the send.
    const int redraws = QzkeyTestPeer::compositions(*w.showmidi);
    click(w.revbox, QPoint(20, 25));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ports().isVisible());
    // An unchanged count shows that a further send while not ready doesn't repaint the key.
    EXPECT_EQ(QzkeyTestPeer::compositions(*w.showmidi), redraws);
    EXPECT_EQ(w.showmidi->caption, "Midi Not Enabled");

    // Ready: unlit, its other caption, and the ports window stays as it is.
    click(w.showmidi);
    EXPECT_TRUE(ports().isVisible());
    openPorts();
    EXPECT_TRUE(w.fmidiok);
    EXPECT_FALSE(w.showmidi->lit);
    EXPECT_EQ(w.showmidi->caption, "Show Midi I/O");
    EXPECT_TRUE(ports().isVisible());

    // No longer ready: lit again, and the ports window asked to show.
    click(ports().moutopen);
    // The second click on the output lamp closes that port, and losing one of the two is enough to
    // end readiness.
    EXPECT_TRUE(w.showmidi->lit);
    EXPECT_EQ(w.showmidi->caption, "Midi Not Enabled");
    EXPECT_TRUE(ports().fvisible);
    EXPECT_TRUE(ports().isVisible());
}
