/*
 * Keeps eight lamps, the group title and databyte in step with one another. A click, setcaption
 * and testout all end in display(), which lights the lamps, rewrites the title, stores the byte
 * and then raises action. The constructor builds the lamps at their design places, and open() lays
 * them out again from the strip's final width.
 */
#include "controls/led8h.h"

#include "controls/led8hlayout.h"
#include "controls/qzkey.h"

#include <QApplication>
#include <QGroupBox>

led8h::led8h(QWidget* parent) : QWidget(parent)
{
    setGeometry(32, 32, 284, 76);
    setFocusPolicy(Qt::NoFocus);

    gb = new QGroupBox(QStringLiteral("Untitled"), this);
    gb->setGeometry(0, 0, 206, 56);
    gb->setFont(QApplication::font());

    static constexpr int designLeft[8] = {6, 30, 52, 78, 102, 127, 153, 171};
    for (int i : {0, 1, 2, 4, 5, 3, 6, 7}) {
        auto* lamp = new qzkey(gb);
        lamp->applyPlacedDesign();
        lamp->setGeometry(designLeft[i], 27, 21, 21);
        // Height 21 gives a text size of 21 * 4 / 7 = 12. The strip's own open() resizes the lamps
        // without opening them again, so 12 stays.
        lamp->open();  // the lamps open at their design size, before the strip
        connect(lamp, &qzkey::mouseDown, this,
                [this, i](int x, int y) { bit_MouseDown(i, x, y); });
        bit[static_cast<std::size_t>(i)] = lamp;
    }
}

void led8h::open()
{
    // A strip 284 wide gets lamps of 32 and becomes 279 by 59.
    const led8hlayout l = led8hlayout::forWidth(width());
    for (int i = 0; i < 8; ++i) {
        qzkey* lamp = bit[static_cast<std::size_t>(i)];
        lamp->setcaption(QString::number(i));
        lamp->setGeometry(l.left[static_cast<std::size_t>(i)], l.top, l.lamp, l.lamp);
    }
    resize(l.width, l.height);
    gb->setGeometry(0, 0, width(), height());
}

bool led8h::bit_MouseDown(int i, int, int)
{
    if (!mousenab || i < 0 || i > 7)
        return false;
    qzkey* lamp = bit[static_cast<std::size_t>(i)];
    lamp->setlit(!lamp->lit);
    // Read back from all eight lamps, not from databyte.
    std::uint8_t value = 0;
    for (int k = 0; k < 8; ++k)
        if (bit[static_cast<std::size_t>(k)]->lit)
            value |= static_cast<std::uint8_t>(1u << k);
    display(value);
    return false;
}

void led8h::display(std::uint8_t v)
{
    for (int k = 0; k < 8; ++k)
        bit[static_cast<std::size_t>(k)]->setlit((v >> k) & 1u);
    gb->setTitle(caption + QString::number(v, 16).toUpper());
    databyte = v;
    emit action(v);
}

void led8h::setcaption(const QString& s)
{
    // display(0) puts the new prefix in the title, so a caption change also clears the byte and
    // raises action(0).
    caption = s + QStringLiteral(" = $");
    display(0);
}

bool led8h::testout()
{
    // The cast drops the bit shifted out of 0x80, so starting from 0 the ninth call gives 0 again
    // and returns true.
    databyte = databyte == 0 ? 1 : static_cast<std::uint8_t>(databyte << 1);
    display(databyte);
    return databyte == 0;
}
