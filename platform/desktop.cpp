/*
 * Holds a pointer to the current desktop services that starts at a do-nothing implementation and
 * returns to it on nullptr, so desktop() can hand out a reference without a check.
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
    bool openWithViewer(const QString&) override { return false; }
    void showMessage(const QString&) override {}
    void quit(int) override {}
};

HeadlessDesktop headless;
Desktop* installed = &headless;

}  // namespace

Desktop& desktop() { return *installed; }

void setDesktop(Desktop* d) { installed = d ? d : &headless; }

}  // namespace platform
