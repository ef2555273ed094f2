#include "qtdesktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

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

namespace {

// The desktop file of the program set up to open files of this type, empty
// when there is none; nullopt when that can't be told.
std::optional<QString> defaultViewer(const QMimeType& type)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
    // It only reads the desktop's settings; the wait is bounded all the same.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

}  // namespace

QString QtDesktop::openWithViewer(const QString& path)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return QStringLiteral("no program to open files with was found (xdg-open is not installed)");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (const std::optional<QString> viewer = defaultViewer(type); viewer && viewer->isEmpty())
        return QStringLiteral("no program is set up to open %1 files (%2)").arg(type.comment(), type.name());
    // Detached: the viewer runs on after this program ends.
    if (!QProcess::startDetached(xdgOpen, {path}))
        return QStringLiteral("xdg-open could not be started");
    return QString();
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
