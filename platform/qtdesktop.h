#pragma once

#include "desktop.h"

#include <QObject>

#include <functional>

namespace platform {

// The desktop on Qt Widgets: QFileDialog, xdg-open and QMessageBox.
// Quitting runs the close handler (the application's close event) inside the
// running event loop, so that its dialogs still show, and then ends the loop.
class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(std::function<void()> closeHandler = {});

    std::optional<QString> chooseFile(const QString& title, const FileType& type,
                                      const QString& initialFolder) override;
    // Asks xdg-open, as Qt would, but first finds out whether it can: once
    // started, it reports a failure only on its standard error.
    QString openWithViewer(const QString& path) override;
    void showMessage(const QString& text) override;
    void quit(int exitCode) override;

    // Start-up runs before the event loop and may show message boxes, whose
    // own loops would take a queued quit and end only themselves: the quit
    // would be lost. Between holdQuit() and releaseQuit() a quit waits, and
    // releaseQuit() queues it for the event loop that runs next.
    void holdQuit();
    void releaseQuit();

private:
    std::function<void()> closeHandler_;
    bool quitting_ = false;
    bool held_ = false;
    bool pending_ = false;
    int exitCode_ = 0;
    QObject queue_;  // a queued quit goes with the desktop

    void queueQuit();
};

}  // namespace platform
