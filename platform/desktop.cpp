/*
 * Hands out the desktop through one shared pointer that starts at, and falls back to, a do-nothing
 * object.
 */
#include "desktop.h"

namespace platform {
namespace {

class HeadlessDesktop final : public Desktop {
public:
    std::optional<QString> chooseFile(const QString&, const FileType&, const QString&) override
    {
        return std::nullopt;
    }
    // Not empty, since an empty result means the viewer started.
    QString openWithViewer(const QString&) override { return QStringLiteral("there is no desktop"); }
    void showMessage(const QString&) override {}
    void quit(int) override {}
};

HeadlessDesktop headless;
Desktop* installed = &headless;

}  // namespace

Desktop& desktop() { return *installed; }

// d must stay alive until it is replaced.
void setDesktop(Desktop* d) { installed = d ? d : &headless; }

}  // namespace platform
