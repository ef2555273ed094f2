#include "controls/trackarmf.h"

#include "controls/recpanel.h"
#include "platform/windowmanagerhints.h"

trackarmf::trackarmf(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("TrackArm Cmds"));
    setFixedSize(228, 281);
    platform::keepWindowManagerHints(*this);

    recpanel1 = new recpanel(this);
    recpanel1->showarec = true;
    recpanel1->showonoff = true;
    recpanel1->trackwidth = 48;
    recpanel1->setGeometry(4, 26, 220, 116);
    recpanel1->Event_Open();
}
