#include "controls/keybd.h"
#include "controls/qzkey.h"
#include "controls/qzkeygeometry.h"
#include "controls/recpanel.h"
#include "controls/trackarmf.h"
#include "platform/modalshow.h"
#include "tests/controls/onscreen.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Pictures of the keypad and the track-arm window as they reach the screen,
// written to KORVA_SCREENSHOT_DIR for people to look at ("keypad.png", and
// "keypad@2x.png" from the run under QT_SCALE_FACTOR=2). Each test also
// checks, in its picture, what the picture is meant to show.
namespace {

QString pictureFile(const char* name, qreal ratio)
{
    const QString dir = QStringLiteral(KORVA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    const QString suffix = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    return dir + QLatin1Char('/') + QLatin1String(name) + suffix + QStringLiteral(".png");
}

// The colour at a point given in the window's logical pixels.
std::uint32_t colourAt(const QImage& picture, QPoint p)
{
    return picture.pixel(p * picture.devicePixelRatio()) & 0xFFFFFFu;
}

// A point on a lit button's face above its caption.
QPoint faceOf(const qzkey& k)
{
    return k.mapTo(k.window(), QPoint(k.width() / 2, 3));
}

}  // namespace

TEST(Screenshot, theKeypadIsPicturedWhileAnEntryIsTypedWithTheBlockOnTheNextCell)
{
    keybd k;
    k.poz->setcaption("01:00:00:00");
    QImage picture;
    QTimer::singleShot(0, &k, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
        for (Qt::Key key : {Qt::Key_2, Qt::Key_3, Qt::Key_4})
            QTest::keyClick(QApplication::focusWidget(), key);
        picture = onScreen(k);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    platform::showModal(k);
    ASSERT_EQ(k.poz->caption, "01:23:40:00");
    const qreal ratio = k.devicePixelRatioF();
    ASSERT_EQ(picture.size(), QSize(182, 257) * ratio);
    EXPECT_TRUE(picture.save(pictureFile("keypad", ratio)));

    // The block stands on cell 7, the next one to type, on the white display.
    const qzkey& d = *k.poz;
    const auto cellTop = [&](int cell) {
        const int cw = qzkeygeometry::cellWidth(d.textsize);
        return d.mapTo(&k, QPoint(qzkeygeometry::cursorLeft(d.width(), d.textsize, cell) + cw / 2, 2));
    };
    EXPECT_EQ(colourAt(picture, cellTop(7)), 0x80FF80u);
    EXPECT_EQ(colourAt(picture, cellTop(3)), 0xFFFFFFu);
    // Abort lit red, OK lit green.
    EXPECT_EQ(colourAt(picture, faceOf(*k.kabort)), 0xFF0000u);
    EXPECT_EQ(colourAt(picture, faceOf(*k.kok)), 0x80FF80u);
}

TEST(Screenshot, theTrackArmWindowIsPicturedWithTheClickedTracksLitRed)
{
    trackarmf w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    recpanel& p = *w.recpanel1;
    const std::vector<qzkey*> armed = {p.qzk[0], p.qzk[1], p.qzk[8], p.qzk[23], p.areck[4], p.areck[0]};
    for (qzkey* k : armed)
        QTest::mouseClick(k, Qt::LeftButton);
    QTest::mouseClick(p.editon, Qt::LeftButton);
    const QImage picture = onScreen(w);
    const qreal ratio = w.devicePixelRatioF();
    ASSERT_EQ(picture.size(), QSize(228, 281) * ratio);
    EXPECT_TRUE(picture.save(pictureFile("trackarm", ratio)));

    for (const qzkey* k : p.findChildren<qzkey*>()) {
        const bool lit = k == p.editon || std::find(armed.begin(), armed.end(), k) != armed.end();
        EXPECT_EQ(colourAt(picture, faceOf(*k)), lit ? 0xFF0000u : 0xD0D0D0u) << k->caption.toStdString();
    }
}
