#include "controls/keybd.h"

#include "controls/keypadediting.h"
#include "controls/qzkey.h"
#include "link/config.h"
#include "link/qzsr.h"
#include "platform/menuhandlers.h"
#include "platform/windowmanagerhints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusFrame>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPointer>
#include <QPushButton>

namespace {

// The keypad's position is stored under its title.
class KeypadPosition final : public config::PositionedWindow {
public:
    explicit KeypadPosition(QWidget& w) : w_(w) {}
    std::string positionTitle() const override { return w_.windowTitle().toStdString(); }
    int left() const override { return w_.x(); }
    int top() const override { return w_.y(); }
    void setLeft(int left) override { w_.move(left, w_.y()); }
    void setTop(int top) override { w_.move(w_.x(), top); }

private:
    QWidget& w_;
};

QPushButton* bevel(QWidget* parent, const QString& caption, QRect geometry, int bigText)
{
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    if (bigText > 0) {
        QFont f = b->font();
        f.setPixelSize(bigText);
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

qzkey* litkey(QWidget* parent, QRect geometry)
{
    auto* k = new qzkey(parent);
    k->setGeometry(geometry);
    k->applyPlacedDesign();
    k->open();
    return k;
}

// The cursor cells assume about nine pixels a character at text size 16. A
// system font whose timecode text does not fit inside the display's frame
// (DejaVu Sans on most Linux desktops) is swapped for its condensed cut,
// where the platform has one, so that the block stays under its digit.
void fitDisplayFont(qzkey& display)
{
    QFont f = QApplication::font();
    f.setPixelSize(display.textsize);
    f.setBold(display.Bold);
    const double room = display.width() - 4;
    if (QFontMetricsF(f).horizontalAdvance(QStringLiteral("00:00:00:00")) <= room)
        return;
    const QString condensed = QFontInfo(f).family() + QStringLiteral(" Condensed");
    if (QFontDatabase::hasFamily(condensed))
        display.Textfont = condensed;
}

}  // namespace

keybd::keybd(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Keyboard"));
    setFixedSize(182, 257);
    platform::keepWindowManagerHints(*this);
    CreateControls();
    AddMenuHandlers();
    Event_Open();
}

void keybd::CreateControls()
{
    poz = litkey(this, QRect(40, 10, 103, 28));
    poz->setFocusPolicy(Qt::StrongFocus);
    connect(poz, &qzkey::keyDown, this, [this](const QString& key, int) { poz_KeyDown(key.toStdString()); });
    // A self-painted control gets no focus ring from the style, so a focus
    // frame follows the display while it has the focus. The slot can run
    // while the keypad is torn down: it keeps its own guarded display pointer.
    auto* ring = new QFocusFrame(this);
    connect(qApp, &QApplication::focusChanged, ring, [ring, display = QPointer<qzkey>(poz)](QWidget*, QWidget* now) {
        ring->setWidget(display && now == display ? display.data() : nullptr);
    });

    // Telephone-style block; the 5 key stands one pixel right of 2 and 8.
    static constexpr QPoint kDigitAt[10] = {
        {67, 217}, {10, 176}, {67, 176}, {125, 176}, {10, 134},
        {68, 134}, {125, 134}, {10, 92}, {67, 92}, {125, 92},
    };
    for (int i = 0; i < 10; ++i) {
        numk[i] = bevel(this, QStringLiteral("0"), QRect(kDigitAt[i], QSize(45, 30)), 0);
        connect(numk[i], &QPushButton::clicked, this, [this, i] { numk_Action(i); });
    }
    decpoz = bevel(this, QStringLiteral("-"), QRect(10, 50, 35, 30), 20);
    connect(decpoz, &QPushButton::clicked, this, &keybd::decpoz_Action);
    BevelButton4 = bevel(this, QStringLiteral("Reset"), QRect(54, 50, 75, 30), 0);
    connect(BevelButton4, &QPushButton::clicked, this, &keybd::BevelButton4_Action);
    incpoz = bevel(this, QStringLiteral("+"), QRect(138, 50, 35, 30), 20);
    connect(incpoz, &QPushButton::clicked, this, &keybd::incpoz_Action);
    BevelButton6 = bevel(this, QStringLiteral("<"), QRect(10, 10, 25, 28), 20);
    connect(BevelButton6, &QPushButton::clicked, this, &keybd::BevelButton6_Action);
    BevelButton7 = bevel(this, QStringLiteral(">"), QRect(148, 10, 25, 28), 20);
    connect(BevelButton7, &QPushButton::clicked, this, &keybd::BevelButton7_Action);

    kabort = litkey(this, QRect(10, 217, 45, 30));
    connect(kabort, &qzkey::mouseDown, this, &keybd::kabort_MouseDown);
    connect(kabort, &qzkey::keyDown, this, [this](const QString& key, int) { kabort_KeyDown(key.toStdString()); });
    kok = litkey(this, QRect(125, 217, 45, 30));
    connect(kok, &qzkey::mouseDown, this, &keybd::kok_MouseDown);
}

void keybd::AddMenuHandlers()
{
    platform::MenuHandlers::addWindowHandler(this, QStringLiteral("Untitled1"), [this] { return Untitled1_Action(); });
    platform::MenuHandlers::addWindowHandler(this, QStringLiteral("Untitled"), [this] { return Untitled_Action(); });
}

void keybd::Event_Open()
{
    KeypadPosition position(*this);
    config::getwindowpoz(position);
    for (int i = 0; i < 10; ++i)
        numk[i]->setText(QString(QChar(48 + i)));
    poz->highlight = true;
    poz->offcolor = 0xFFFFFF;
    fitDisplayFont(*poz);
    kabort->setcolor(QStringLiteral("red"));
    kabort->lit = true;
    kok->lit = true;
    // Replaces the size each key took from its height at its own open.
    kabort->textsize = 12;
    kok->textsize = 12;
    kabort->setcaption(QStringLiteral("Abort"));
    kok->setcaption(QStringLiteral("OK"));
    poz->setcaption(QString::fromUtf8(keypadediting::kResetText.data(), keypadediting::kResetText.size()));
}

void keybd::Event_Activate()
{
    kvalid = false;
    cursor = keypadediting::kActivationCell;
    poz->setkursor(cursor);
    poz->setFocus(Qt::ActiveWindowFocusReason);
}

void keybd::Event_Close() { storePosition(); }

void keybd::storePosition()
{
    const KeypadPosition position(*this);
    config::putwindowpoz(position);
}

bool keybd::event(QEvent* e)
{
    // A show counts as an activation too: some platforms (offscreen, Wayland)
    // do not report one for a window shown again or refuse to activate it.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && !e->spontaneous()))
        Event_Activate();
    return QWidget::event(e);
}

void keybd::closeEvent(QCloseEvent* e)
{
    Event_Close();
    QWidget::closeEvent(e);
}

bool keybd::poz_KeyDown(const std::string& key)
{
    kdown(key);
    return false;
}

void keybd::numk_Action(int index)
{
    addkey(std::string(1, static_cast<char>(48 + index)));
}

void keybd::decpoz_Action() { decpoz1(); }
void keybd::incpoz_Action() { incpoz1(); }

void keybd::BevelButton4_Action()
{
    cursor = 0;
    poz->kursor = 0;
    poz->setcaption(QString::fromUtf8(keypadediting::kResetText.data(), keypadediting::kResetText.size()));
    // Also moves the block when the text was already all zeros.
    poz->redraw();
}

void keybd::BevelButton6_Action()
{
    deckursor();
    poz->redraw();
}

void keybd::BevelButton7_Action() { inckursor(); }

bool keybd::kabort_MouseDown(int, int)
{
    end(false);
    return false;
}

bool keybd::kabort_KeyDown(const std::string& key)
{
    kdown(key);
    return false;
}

bool keybd::kok_MouseDown(int, int)
{
    end(true);
    return false;
}

// The menu bar holds no items of these names; registered as the window's own.
bool keybd::Untitled1_Action() { return true; }
bool keybd::Untitled_Action() { return true; }

void keybd::end(bool valid)
{
    kvalid = valid;
    hide();
}

std::string keybd::text() const { return poz->caption.toStdString(); }

void keybd::inckursor()
{
    cursor = keypadediting::inckursor(cursor);
    poz->setkursor(cursor);
}

void keybd::deckursor()
{
    cursor = keypadediting::deckursor(cursor);
    poz->setkursor(cursor);
}

void keybd::addkey(const std::string& key)
{
    poz->setcaption(QString::fromStdString(keypadediting::addkey(text(), cursor, key)));
    inckursor();
}

void keybd::incpoz1()
{
    poz->setcaption(QString::fromStdString(qzsr::inctcstr(text(), tcstd)));
}

void keybd::decpoz1()
{
    poz->setcaption(QString::fromStdString(qzsr::dectcstr(text(), tcstd)));
}

void keybd::kdown(const std::string& key)
{
    using keypadediting::KeyAction;
    switch (keypadediting::keyaction(key)) {
    case KeyAction::Ok: end(true); break;
    case KeyAction::Abort: end(false); break;
    case KeyAction::Left: deckursor(); break;
    case KeyAction::Right: inckursor(); break;
    case KeyAction::Up: incpoz1(); break;
    case KeyAction::Down: decpoz1(); break;
    case KeyAction::Digit: addkey(key); break;
    case KeyAction::None: break;
    }
}
