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

// The desktop services the protocol core needs: the modal open-file dialog,
// the system's document viewer and a modal message box. Tests install a
// scripted implementation; the application installs the Qt one.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual std::optional<QString> chooseFile(const QString& title, const FileType& type,
                                              const QString& initialFolder) = 0;
    virtual bool openWithViewer(const QString& path) = 0;
    virtual void showMessage(const QString& text) = 0;
};

// The installed desktop; a headless one (cancels every dialog) until one is installed.
Desktop& desktop();
// Installs d (not owned); nullptr goes back to the headless one.
void setDesktop(Desktop* d);

}  // namespace platform
