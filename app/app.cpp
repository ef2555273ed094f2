/*
 * Connects the application's menu items to the windows and takes those connections down again.
 * AddMenuHandlers registers lambdas that hold this, and setDesktop lends the platform a raw
 * pointer to a desktop owned here, so the destructor withdraws both. The view actions reach their
 * window through instance(), which makes it if there is none, while Event_Close asks ifExists().
 */
#include "app/app.h"

#include "app/korvamenu.h"
#include "app/mainwin.h"
#include "controls/trackarmf.h"
#include "link/midisr.h"
#include "link/qzsr.h"
#include "platform/desktop.h"
#include "platform/menuhandlers.h"
#include "ports/midiio.h"

#include <QString>

using platform::MenuHandlers;

namespace {

// A window show as users know it: the window comes to the front.
void showInFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace

App::App() : menuBar_(&korvaMenu::instance()) {}

App::~App()
{
    MenuHandlers::setDefaultWindow({});
    MenuHandlers::clearAppHandlers();
    // desktop_ is destroyed only after this body, so the platform's pointer has to go first. An
    // App that was given no desktop leaves the platform's setting alone.
    if (desktop_)
        platform::setDesktop(nullptr);
    delete menuBar_;
}

void App::AddMenuHandlers()
{
    MenuHandlers::addAppHandler(QStringLiteral("ViewAdvanced"), [this] { return _ViewAdvanced_Action(); });
    MenuHandlers::addAppHandler(QStringLiteral("ViewMidiPorts"), [this] { return _ViewMidiPorts_Action(); });
    MenuHandlers::addAppHandler(QStringLiteral("ViewTrackArm"), [this] { return _ViewTrackArm_Action(); });
    MenuHandlers::addAppHandler(QStringLiteral("HelpManuals"), [this] { return _HelpManuals_Action(); });
    MenuHandlers::addAppHandler(QStringLiteral("FileQuit"), [this] { return _FileQuit_Action(); });
    MenuHandlers::addAppHandler(QStringLiteral("RefreshRevision"), [this] { return _RefreshRevision_Action(); });
    // A menu item does what it says whichever window is in front.
    MenuHandlers::setDefaultWindow([]() -> QObject* { return mainwin::ifExists(); });
}

void App::setDesktop(std::unique_ptr<platform::Desktop> d)
{
    desktop_ = std::move(d);
    platform::setDesktop(desktop_.get());
}

void App::Event_Close()
{
    if (midiio* ports = midiio::ifExists())
        ports->close();
    // This close runs mainwin::closeEvent, which saves the settings and asks the desktop to quit.
    if (mainwin* main = mainwin::ifExists())
        main->close();
}

bool App::_ViewAdvanced_Action()
{
    mainwin::instance().vadvanced();
    return true;
}

bool App::_ViewMidiPorts_Action()
{
    // Not setvisible: the window's own record of the visibility asked for stays.
    showInFront(midiio::instance());
    return true;
}

bool App::_ViewTrackArm_Action()
{
    trackarmf& window = trackarmf::instance();
    if (window.isVisible())
        window.hide();
    else
        showInFront(window);
    return true;
}

bool App::_HelpManuals_Action()
{
    qzsr::openpdffile();
    return true;
}

// Closes nothing itself, and is the only one of the six handlers to return false.
bool App::_FileQuit_Action() { return false; }

bool App::_RefreshRevision_Action()
{
    midisr::cmd7e(0x11);
    return true;
}
