#include "app/korvamenu.h"

#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "platform/menuhandlers.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace {

using Instance = platform::ImplicitInstance<korvaMenu>;

}  // namespace

korvaMenu& korvaMenu::instance() { return Instance::instance(); }

korvaMenu* korvaMenu::ifExists() { return Instance::ifExists(); }

korvaMenu::korvaMenu()
{
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled6();
    platform::setMenuProvider([this] { return menus_; });
}

korvaMenu::~korvaMenu()
{
    platform::setMenuProvider({});
    // The windows' bars drop the menus as they go.
    qDeleteAll(menus_);
}

QAction* korvaMenu::item(const QString& name) const
{
    for (QMenu* menu : menus_) {
        if (menu->menuAction()->objectName() == name)
            return menu->menuAction();
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
    }
    return nullptr;
}

void korvaMenu::Untitled1()
{
    addMenu("FileMenu", "&File");
    // Qt moves the quit item where the platform wants it (the application menu on macOS).
    addItem("FileMenu", "FileQuit", "Quit", "Ctrl+Q")->setMenuRole(QAction::QuitRole);
}

void korvaMenu::Untitled2()
{
    addMenu("PortsMenu", "&View");
    addItem("PortsMenu", "ViewMidiPorts", "Midi Ports", "");
    addItem("PortsMenu", "ViewAdvanced", "Advanced", "");
    addItem("PortsMenu", "ViewTrackArm", "Track Arm", "");
}

void korvaMenu::Untitled3()
{
    addMenu("RefreshMenu", "Refresh");
    addItem("RefreshMenu", "RefreshUPDConfig", "Update Config", "");
    addItem("RefreshMenu", "RefreshRevision", "Revision", "");
}

void korvaMenu::Untitled4()
{
    addMenu("TestMenu", "Test");
    addItem("TestMenu", "TestGPout", "GP Out", "Ctrl+F2");
    addItem("TestMenu", "TestRQGPIO", "RQ GPIO", "Ctrl+F3");
    addItem("TestMenu", "TestRqRevision", "Rq Revision", "Ctrl+F10");
}

void korvaMenu::Untitled6()
{
    addMenu("HelpMenu", "Help");
    addItem("HelpMenu", "HelpManuals", "Manuals", "");
}

void korvaMenu::addMenu(const char* name, const char* text)
{
    auto* menu = new QMenu(QString::fromLatin1(text));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    menus_.append(menu);
}

QAction* korvaMenu::addItem(const char* menuName, const char* name, const char* text, const char* shortcut)
{
    QMenu* menu = item(QString::fromLatin1(menuName))->menu();
    auto* action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    // Qt's Ctrl is Cmd on macOS. A window shortcut: it works in every window
    // whose bar holds the menu, and not in a modal keypad over them.
    action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [action] { platform::MenuHandlers::choose(*action); });
    return action;
}
