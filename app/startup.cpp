#include "app/startup.h"

#include "app/filetypes.h"
#include "app/mainwin.h"
#include "platform/qtdesktop.h"
#include "platform/textface.h"

#include <QApplication>

namespace korva {

std::unique_ptr<App> startup()
{
    platform::useTextFace();

    // Only the program quits (File > Quit, the main window's close), so the
    // close handler and the settings write always run.
    QApplication::setQuitOnLastWindowClosed(false);

    FileTypes::registerTypes();
    auto app = std::make_unique<App>();
    app->AddMenuHandlers();

    auto desktop = std::make_unique<platform::QtDesktop>([a = app.get()] { a->Event_Close(); });
    platform::QtDesktop& qtDesktop = *desktop;
    app->setDesktop(std::move(desktop));

    // A quit asked for while the main window opens (no MIDI client) waits
    // for the event loop.
    qtDesktop.holdQuit();
    mainwin::instance();
    qtDesktop.releaseQuit();
    return app;
}

}  // namespace korva
