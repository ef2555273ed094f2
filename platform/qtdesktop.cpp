#include "qtdesktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace platform {

std::optional<QString> QtDesktop::chooseFile(const QString& title, const FileType& type,
                                             const QString& initialFolder)
{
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

}  // namespace platform
