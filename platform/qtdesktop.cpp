/*
 * Puts file choice, file opening and message boxes on Qt's dialogs and services, and turns a quit
 * request into a queued call. quit() either queues that call at once or, while held, leaves it
 * pending for releaseQuit(). The call runs the close handler first and then ends the event loop
 * with the stored exit code.
 */
#include "qtdesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include <utility>

namespace platform {

QtDesktop::QtDesktop(std::function<void()> closeHandler) : closeHandler_(std::move(closeHandler)) {}

std::optional<QString> QtDesktop::chooseFile(const QString& title, const FileType& type,
                                             const QString& initialFolder)
{
    // Both values go in with one arg() call, so a "%2" inside the type's name is not replaced.
    const QString filter = QStringLiteral("%1 (*.%2)").arg(type.name, type.extension);
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title,
                                                      initialFolder, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool QtDesktop::openWithViewer(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void QtDesktop::showMessage(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QString(), text);
}

void QtDesktop::quit(int exitCode)
{
    // The flag is never cleared: the first request fixes the exit code, and a quit() from the
    // close handler does nothing.
    if (quitting_)
        return;
    quitting_ = true;
    exitCode_ = exitCode;
    if (held_)
        pending_ = true;
    else
        queueQuit();
}

void QtDesktop::holdQuit() { held_ = true; }

void QtDesktop::releaseQuit()
{
    held_ = false;
    if (pending_) {
        pending_ = false;
        queueQuit();
    }
}

void QtDesktop::queueQuit()
{
    // Queued: a quit asked for before the event loop runs takes effect as soon
    // as it starts, and one asked for inside a handler lets that handler end.
    QMetaObject::invokeMethod(
        &queue_,
        [this] {
            if (closeHandler_)
                closeHandler_();
            QCoreApplication::exit(exitCode_);
        },
        Qt::QueuedConnection);
}

}  // namespace platform
