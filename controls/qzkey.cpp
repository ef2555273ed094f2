/*
 * Paints a key face from public properties and turns Qt mouse and key events into mouseDown and
 * keyDown. Setters store a value and call redraw(), which schedules a paint; paintEvent then has
 * compose() build the face in an image and copies it to the widget. A tag set through settag also
 * picks the caption, and for two tags the colour or the lit state.
 */
#include "controls/qzkey.h"

#include "controls/qzkeygeometry.h"
#include "link/qzsr.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The mask drops anything above 0xRRGGBB and the top byte is forced to FF, so a face colour is
// opaque whatever the property holds.
QColor toQColor(qzkey::Colour c)
{
    return QColor::fromRgb(static_cast<QRgb>(0xFF000000u | (c & 0xFFFFFFu)));
}

// "System" is the platform's default font; a named font that is not
// installed (tahoma on most Linux desktops) falls back to it.
QFont captionFont(const QString& name, std::int32_t size, bool bold, bool underline, bool italic)
{
    QFont f = QApplication::font();
    if (name.compare(QLatin1String("System"), Qt::CaseInsensitive) != 0
        && QFontDatabase::hasFamily(name))
        f.setFamily(name);
    // Qt accepts only pixel sizes above 0; with 0 the application font keeps its own size.
    if (size > 0)
        f.setPixelSize(size);
    f.setBold(bold);
    f.setUnderline(underline);
    f.setItalic(italic);
    return f;
}

// The text a framework key event carried: Return 13, Escape 27, arrows 28-31.
QString keyText(const QKeyEvent& e)
{
    // Arrow keys carry no text of their own in Qt, so they need codes here. Keys such as Shift
    // fall to the default and give an empty string.
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QString(QChar(13));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    default: return e.text();
    }
}

}  // namespace

qzkey::qzkey(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// With the default text size of 0 the cursor block has no width; open() or setheight() gives the
// text its size from the height.
void qzkey::applyPlacedDesign(std::int32_t designTextSize)
{
    textsize = designTextSize;
    litcolor = 0x80FF80;
    caption = QStringLiteral("Caption");
    Textfont = QStringLiteral("System");
    Bold = true;
    deltay = -5;
}

void qzkey::open()
{
    textsize = qzkeygeometry::textSizeForHeight(height());
}

// A value written to deltay from outside is lost here, as it follows from the height.
void qzkey::redraw()
{
    deltay = qzkeygeometry::deltayForHeight(height());
    QWidget::update();
}

QImage qzkey::compose()
{
    ++compositions_;
    const int W = width();
    const int H = height();
    // Computed again because a paint caused by a resize comes without a redraw().
    deltay = qzkeygeometry::deltayForHeight(H);

    const qreal ratio = devicePixelRatioF();
    // At least one pixel each way, so that the painter gets a valid image even for a widget of
    // size 0.
    QImage img(QSize(std::max(W, 1), std::max(H, 1)) * ratio, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels; clearing them also leaves the area outside the rounded
    // corners transparent.
    img.fill(Qt::transparent);
    if (W >= 2 && H >= 2) {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(lit ? litcolor : offcolor));
        p.drawRoundedRect(QRect(0, 0, W - 1, H - 1), 3, 3);

        // The block takes the colour of the opposite state, so it stands out on a lit and an unlit
        // face alike. It is drawn before the caption so that the character stays on top.
        if (highlight) {
            p.setBrush(toQColor(lit ? offcolor : litcolor));
            const int cw = qzkeygeometry::cellWidth(textsize);
            const int x = qzkeygeometry::cursorLeft(W, textsize, kursor);
            if (cw > 0)
                p.drawRoundedRect(QRect(x, 0, cw, H - 1), 3, 3);
        }

        if (!caption.isEmpty()) {
            const QFont f = captionFont(Textfont, textsize, Bold, underline, Italic);
            p.setFont(f);
            p.setPen(toQColor(lit ? TextLitcolor : TextOffColor));
            // Measured against the image being painted, so the width fits the text as it will be
            // drawn there.
            const double w = QFontMetricsF(f, &img).horizontalAdvance(caption);
            const int x = qzkeygeometry::captionLeft(W, w);
            const int y = qzkeygeometry::captionBaseline(H, textsize, deltay);
            p.drawText(QPoint(x, y), caption);
        }

        // The frame: the face's own edge, one logical pixel wide, so that it
        // covers the same pixels as the face at every pixel ratio.
        QPainterPath frame;
        // A path fills by the odd-even rule, so the inner rectangle cuts a hole in the outer one
        // and leaves a ring. At W = 50 the outer width is 49 and the inner 47, one pixel less on
        // both sides.
        frame.addRoundedRect(QRectF(0, 0, W - 1, H - 1), 3, 3);
        frame.addRoundedRect(QRectF(1, 1, W - 3, H - 3), 2, 2);
        p.fillPath(frame, Qt::black);
    }
    return img;
}

void qzkey::paintEvent(QPaintEvent*)
{
    const QImage face = compose();
    QPainter(this).drawImage(0, 0, face);
}

void qzkey::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // An accepted press does not travel on to the parent widget. The mouse button is not looked
    // at, so a right click counts too.
    event->accept();
    emit mouseDown(pos.x(), pos.y());
}

void qzkey::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    emit keyDown(keyText(*event), event->key());
}

void qzkey::setcaption(const QString& s)
{
    // A caption already written directly to the property equals s here, and then no repaint is
    // requested.
    if (s == caption)
        return;
    caption = s;
    redraw();
}

void qzkey::setlit(bool b)
{
    if (b == lit)
        return;
    lit = b;
    redraw();
}

// A name other than these two leaves the colours as they are. The unlit colours are not touched by
// either name.
void qzkey::setcolor(const QString& name)
{
    if (name.compare(QLatin1String("red"), Qt::CaseInsensitive) == 0) {
        litcolor = 0xFF0000;
        TextLitcolor = 0xFFFFFF;
    } else if (name.compare(QLatin1String("lime"), Qt::CaseInsensitive) == 0) {
        litcolor = 0x00FF00;
        TextLitcolor = 0x000000;
    }
    redraw();
}

void qzkey::setkursor(std::int32_t n)
{
    if (n == kursor)
        return;
    kursor = n;
    redraw();
}

void qzkey::setheight(std::int32_t n)
{
    // The text size is read from height() after the resize, as Qt may limit the requested height.
    resize(width(), n);
    textsize = qzkeygeometry::textSizeForHeight(height());
}

void qzkey::tag2caption()
{
    setcaption(QString::fromStdString(qzsr::cmd2caption(Tag)));
    // Moving on to another tag does not undo the red of 18 or the lit state of 19.
    if (Tag == 18)
        setcolor(QStringLiteral("Red"));
    if (Tag == 19)
        setlit(true);
}

void qzkey::settag(std::int32_t n)
{
    // Tag starts at 0, so settag(0) on a new button keeps its caption.
    if (n == Tag)
        return;
    Tag = n;
    tag2caption();
}

void qzkey::settagnum(std::int32_t n)
{
    // Bypasses tag2caption, so number 18 shows as "18" and does not turn the key red.
    Tag = n;
    setcaption(QString::number(n));
}
