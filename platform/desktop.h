#pragma once

#include <QString>
#include <optional>

namespace platform {

// One entry of an open-file dialog's filter.
struct FileType {
    QString name;       // shown to the user
    QString macType;    // four-character type code, kept for the record
    QString extension;  // without the dot
};

// The desktop services the program needs: the modal open-file dialog, the
// system's document viewer, a modal message box and quitting the application.
// Tests install a scripted implementation; the application installs the Qt one.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual std::optional<QString> chooseFile(const QString& title, const FileType& type,
                                              const QString& initialFolder) = 0;
    // Starts the system's viewer on the file; why it could not, empty when
    // it was started.
    virtual QString openWithViewer(const QString& path) = 0;
    virtual void showMessage(const QString& text) = 0;
    // Asks the application to quit with exitCode once control is back in the
    // event loop (also when the loop has not started yet).
    virtual void quit(int exitCode) = 0;
};

// The installed desktop; a headless one (cancels every dialog, never quits)
// until one is installed.
Desktop& desktop();
// Installs d (not owned); nullptr goes back to the headless one.
void setDesktop(Desktop* d);

}  // namespace platform
