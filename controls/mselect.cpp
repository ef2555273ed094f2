#include "controls/mselect.h"

#include "controls/slimcombostyle.h"
#include "link/midisr.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QWheelEvent>

namespace {

// A selector's item changes the unit's configuration, so only a deliberate
// pick may change it: a wheel step over the closed list goes to the parent,
// as if the list were not there.
class PickOnlyComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

QFont systemFont(int pixels)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    return f;
}

}  // namespace

mselect::mselect(QWidget* parent) : QWidget(parent)
{
    setGeometry(32, 32, 100, 40);
    setFocusPolicy(Qt::NoFocus);

    GB1 = new QGroupBox(QStringLiteral("Untitled"), this);
    GB1->setGeometry(0, 0, 100, 40);
    GB1->setFont(systemFont(12));

    Cb1 = new PickOnlyComboBox(GB1);
    Cb1->setGeometry(2, 15, 92, 16);
    Cb1->setStyle(SlimComboStyle::instance());
    Cb1->setFont(systemFont(12));
    Cb1->setEditable(false);
    // Qt selects row 0 when rows arrive in an empty list; that is no change
    // of the selected row (it counts as row 0 before rows exist), so it is not
    // handled as one.
    QAbstractItemModel* rows = Cb1->model();
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this] { filling_ = Cb1->count() == 0; });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { filling_ = false; });
    connect(Cb1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ && index == 0)
            return;
        Cb1_Change();
    });
}

void mselect::Cb1_Change()
{
    // The row goes out as one byte, so row 256 would be written as 0.
    const int index = Cb1->currentIndex();
    if (index >= 0)
        midisr::setconfig(Type, offset, static_cast<std::uint8_t>(index & 0xFF));
    emit action1();
}

void mselect::setwidth(std::int32_t w)
{
    // Works from the outside in, since the list's width comes from the group box and that from the
    // widget. A width of 100 gives a list of 92 with 4 pixels on both sides.
    resize(w, height());
    GB1->resize(width(), GB1->height());
    Cb1->resize(GB1->width() - 8, Cb1->height());
    resize(width(), 40);
    GB1->setGeometry(0, 0, GB1->width(), height());
    GB1->setFont(systemFont(12));
    Cb1->setGeometry(4, 15, Cb1->width(), 16);
    Cb1->setFont(systemFont(12));
}

void mselect::setenabled(bool b)
{
    Cb1->setEnabled(b);
}
