#include "controls/keybd.h"
#include "controls/qzkey.h"
#include "controls/recpanel.h"
#include "controls/trackarmf.h"
#include "platform/modalshow.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Pictures of the keypad and the track-arm window for people to look at,
// written to KORVA_SCREENSHOT_DIR.
namespace {

QString pictureFile(const char* name)
{
    const QString dir = QStringLiteral(KORVA_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

TEST(Screenshot, theKeypadIsPicturedWhileAnEntryIsTyped)
{
    keybd k;
    k.poz->setcaption("01:00:00:00");
    QImage picture;
    QTimer::singleShot(0, &k, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&k));
        for (Qt::Key key : {Qt::Key_2, Qt::Key_3, Qt::Key_4})
            QTest::keyClick(QApplication::focusWidget(), key);
        picture = k.grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    platform::showModal(k);
    ASSERT_EQ(k.poz->caption, "01:23:40:00");
    ASSERT_EQ(picture.size(), QSize(182, 257));
    EXPECT_TRUE(picture.save(pictureFile("keypad.png")));
}

TEST(Screenshot, theTrackArmWindowIsPicturedWithSomeTracksArmed)
{
    trackarmf w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    recpanel& p = *w.recpanel1;
    for (qzkey* k : {p.qzk[0], p.qzk[1], p.qzk[8], p.qzk[23], p.areck[4], p.areck[0]})
        QTest::mouseClick(k, Qt::LeftButton);
    QTest::mouseClick(p.editon, Qt::LeftButton);
    const QImage picture = w.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(228, 281));
    EXPECT_TRUE(picture.save(pictureFile("trackarm.png")));
}
