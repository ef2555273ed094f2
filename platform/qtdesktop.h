#pragma once

#include "desktop.h"

namespace platform {

// The desktop on Qt Widgets: QFileDialog, QDesktopServices and QMessageBox.
class QtDesktop final : public Desktop {
public:
    std::optional<QString> chooseFile(const QString& title, const FileType& type,
                                      const QString& initialFolder) override;
    bool openWithViewer(const QString& path) override;
    void showMessage(const QString& text) override;
};

}  // namespace platform
