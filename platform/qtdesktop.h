#pragma once

#include "desktop.h"

#include <functional>

namespace platform {

// The desktop on Qt Widgets: QFileDialog, QDesktopServices and QMessageBox.
// Quitting runs the close handler (the application's close event) inside the
// running event loop, so that its dialogs still show, and then ends the loop.
class QtDesktop final : public Desktop {
public:
    explicit QtDesktop(std::function<void()> closeHandler = {});

    std::optional<QString> chooseFile(const QString& title, const FileType& type,
                                      const QString& initialFolder) override;
    bool openWithViewer(const QString& path) override;
    void showMessage(const QString& text) override;
    void quit(int exitCode) override;

private:
    std::function<void()> closeHandler_;
    bool quitting_ = false;
};

}  // namespace platform
