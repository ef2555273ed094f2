#include "app/korvamenu.h"

#include "platform/implicitinstance.h"
#include "platform/menubar.h"
#include "platform/menuhandlers.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <initializer_list>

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

namespace {

struct ItemDesign {
    const char* name;
    const char* text;
    const char* shortcut;  // Qt's Ctrl is Cmd on macOS
};

}  // namespace

struct korvaMenu::MenuDesign {
    const char* name;
    const char* text;
    std::initializer_list<ItemDesign> items;
};

namespace {

// In build order, which is the order on screen.
const korvaMenu::MenuDesign kFile{"FileMenu", "&File", {{"FileQuit", "Quit", "Ctrl+Q"}}};
const korvaMenu::MenuDesign kView{"PortsMenu", "&View",
                       {{"ViewMidiPorts", "Midi Ports", ""}, {"ViewAdvanced", "Advanced", ""},
                        {"ViewTrackArm", "Track Arm", ""}}};
const korvaMenu::MenuDesign kRefresh{"RefreshMenu", "Refresh",
                          {{"RefreshUPDConfig", "Update Config", ""}, {"RefreshRevision", "Revision", ""}}};
const korvaMenu::MenuDesign kTest{"TestMenu", "Test",
                       {{"TestGPout", "GP Out", "Ctrl+F2"}, {"TestRQGPIO", "RQ GPIO", "Ctrl+F3"},
                        {"TestRqRevision", "Rq Revision", "Ctrl+F10"}}};
const korvaMenu::MenuDesign kHelp{"HelpMenu", "Help", {{"HelpManuals", "Manuals", ""}}};

}  // namespace

void korvaMenu::Untitled1()
{
    build(kFile);
    QAction* quit = item(QStringLiteral("FileQuit"));
    // Qt moves the quit item where the platform wants it (the application menu on macOS).
    quit->setMenuRole(QAction::QuitRole);
    // Quit works whatever window is in front, also one without a bar (the
    // track-arm window); a modal keypad still blocks it.
    quit->setShortcutContext(Qt::ApplicationShortcut);
}

void korvaMenu::Untitled2() { build(kView); }

void korvaMenu::Untitled3() { build(kRefresh); }

void korvaMenu::Untitled4() { build(kTest); }

void korvaMenu::Untitled6() { build(kHelp); }

void korvaMenu::build(const MenuDesign& design)
{
    auto* menu = new QMenu(QString::fromLatin1(design.text));
    menu->menuAction()->setObjectName(QString::fromLatin1(design.name));
    menus_.append(menu);
    for (const ItemDesign& d : design.items) {
        // Found by the menu's name, as every lookup does.
        QAction* action = item(QString::fromLatin1(design.name))->menu()->addAction(QString::fromLatin1(d.text));
        action->setObjectName(QString::fromLatin1(d.name));
        action->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
        // A window shortcut: it works in every window whose bar holds the
        // menu, and not in a modal keypad over them.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [action] { platform::MenuHandlers::choose(*action); });
    }
}
