// The main window's texts are drawn whole: each one measured in the font that
// its control draws it in, against the room that the control really gives it.

#include "tests/app/mainwin_fixture.h"

#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>

namespace {

// The text area of a closed drop-down: its edit field, less the pixel on
// each side that the style's label drawing keeps free.
int textRoom(const QComboBox& box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(&box);
    opt.editable = box.isEditable();
    opt.frame = box.hasFrame();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &box);
    return field.adjusted(1, 0, -1, 0).intersected(box.rect()).width();
}

// A group box's title runs from its label's left edge to the box's right
// edge, where the box clips it.
int textRoom(const QGroupBox& box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    opt.textAlignment = box.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.lineWidth = 1;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
    return box.width() - label.left();
}

int textRoom(const QLabel& label)
{
    return label.contentsRect().adjusted(label.margin(), 0, -label.margin(), 0).width();
}

int textRoom(const QRadioButton& button)
{
    QStyleOptionButton opt;
    opt.initFrom(&button);
    opt.text = button.text();
    return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &button).width();
}

// A list row is drawn in the visible part of its row rectangle, less the
// item view's text margin on each side.
int textRoom(const QListWidget& list, int row)
{
    const QRect visible = list.visualItemRect(list.item(row)).intersected(list.viewport()->rect());
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    return visible.width() - 2 * margin;
}

class MainTexts : public MainWindowTest {
protected:
    MainTexts() : w(&window()) { openPorts(); }

    // Notes a text that its room cuts. Text is laid out at fractional
    // advances, so a text a fraction over its room is cut or elided.
    void measure(const QString& where, const QString& text, const QWidget& control, int room)
    {
        const double needs = QFontMetricsF(control.font()).horizontalAdvance(text);
        if (needs <= room)
            return;
        if (cut.contains(text))
            return;
        cut << text;
        detail += QStringLiteral("%1 \"%2\": %3 px in %4\n").arg(where, text).arg(needs, 0, 'f', 1).arg(room).toStdString();
    }

    // The revision reply whose payload is ten bytes of one value.
    void replyRevision(std::uint8_t each)
    {
        const std::uint8_t low = each & 0x7F;
        const std::uint8_t high = each & 0x80 ? 0x7F : 0x00;
        ByteBuffer mb{0xF0, 0x7E, 0x7F, 0x21, 0x0A, low, low, low, low, low, low, low,
                      high, low, low, low, static_cast<std::uint8_t>(high & 0x07), 0xF7};
        service.inject(unitIn, mb);
    }

    mainwin* w;
    QStringList cut;
    std::string detail;
};

}  // namespace

TEST_F(MainTexts, every_item_and_caption_of_the_nineteen_selectors_is_whole)
{
    for (const mainwin::SelectorDesign& d : mainwin::selectorDesigns()) {
        const mselect* s = w->*d.selector;
        QComboBox* box = s->Cb1;
        ASSERT_EQ(box->count(), static_cast<int>(d.items.size()));
        for (int i = 0; i < box->count(); ++i)
            measure(QString::fromLatin1(d.name), box->itemText(i), *box, textRoom(*box));
        measure(QString::fromLatin1(d.name), s->GB1->title(), *s->GB1, textRoom(*s->GB1));
    }
    // The one text too long for its box at its size: "Timecode Standard" at
    // 12 px needs 104 px in a face of Arial's widths, and its box is 100.
    EXPECT_EQ(cut, QStringList({"Timecode Standard"})) << detail;
}

TEST_F(MainTexts, both_revision_lines_are_whole_with_digits_and_the_core_line_is_cut_with_the_widest_letters)
{
    fromUnit("F0 7E 7F 21 0A 01 02 03 04 05 06 07 00 08 09 0A 00 F7");
    ASSERT_EQ(w->corerev->text(), "Core 03.04 Build 05.06 HW 01.02");
    ASSERT_EQ(w->mainrev->text(), "Main 07.08 Build 09.0A");
    for (const QLabel* line : {w->corerev, w->mainrev})
        measure(line->objectName(), line->text(), *line, textRoom(*line));
    EXPECT_EQ(cut, QStringList()) << detail;

    // D is the widest hex digit. Five of them in the core line need more
    // than the 166-px line at 11 px; the main line's four fit.
    replyRevision(0xDD);
    ASSERT_EQ(w->corerev->text(), "Core DD.DD Build DD.DD HW DD.DD");
    ASSERT_EQ(w->mainrev->text(), "Main DD.DD Build DD.DD");
    for (const QLabel* line : {w->corerev, w->mainrev})
        measure(line->objectName(), line->text(), *line, textRoom(*line));
    EXPECT_EQ(cut, QStringList({"Core DD.DD Build DD.DD HW DD.DD"})) << detail;
}

TEST_F(MainTexts, every_description_row_is_whole_in_every_description)
{
    int longest = 0;
    for (std::uint8_t direction : {0, 1})
        for (std::uint8_t devicerecords : {0, 1, 2})
            for (std::uint8_t dawrecords : {0, 1, 2})
                for (std::uint8_t source : {0, 1, 2, 3}) {
                    // The direction first: the pass that changes it reapplies
                    // the preset, the passes after it show the mirrors.
                    replyConfig(6, 10, {direction});
                    replyConfig(6, 20, {devicerecords});
                    replyConfig(5, 1, {source});
                    replyConfig(12, 5, {dawrecords});
                    w->Desc->doItemsLayout();
                    longest = std::max(longest, w->Desc->count());
                    for (int row = 0; row < w->Desc->count(); ++row)
                        measure(QStringLiteral("Desc"), w->Desc->item(row)->text(), *w->Desc,
                                textRoom(*w->Desc, row));
                }
    EXPECT_EQ(longest, 7);  // every description was measured, the longest one too
    EXPECT_EQ(cut, QStringList()) << detail;
}

TEST_F(MainTexts, every_caption_of_the_mode_buttons_is_whole)
{
    const QStringList second{"Untitled", "RS422->Midi(USB)", "Midi(USB) -> RS422"};
    measure(QStringLiteral("Mode(0)"), w->Mode[0]->text(), *w->Mode[0], textRoom(*w->Mode[0]));
    measure(QStringLiteral("Mode(2)"), w->Mode[2]->text(), *w->Mode[2], textRoom(*w->Mode[2]));
    for (const QString& text : second) {
        w->Mode[1]->setText(text);
        measure(QStringLiteral("Mode(1)"), text, *w->Mode[1], textRoom(*w->Mode[1]));
    }
    EXPECT_EQ(cut, QStringList()) << detail;
}
