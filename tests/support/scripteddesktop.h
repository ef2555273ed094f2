#pragma once

#include "platform/desktop.h"

#include <QStringList>
#include <optional>

// Answers the desktop's dialogs from a script and records what was asked.
class ScriptedDesktop final : public platform::Desktop {
public:
    ScriptedDesktop();   // installs itself
    ~ScriptedDesktop() override;  // and uninstalls

    std::optional<QString> answer;  // what the next file dialog returns
    QString viewerError;  // what the viewer answers: empty when it opens the file

    struct Dialog {
        QString title;
        platform::FileType type;
        QString initialFolder;
    };
    std::vector<Dialog> dialogs;
    QStringList viewed;
    QStringList messages;
    std::vector<int> quits;  // exit codes asked for, in order

    std::optional<QString> chooseFile(const QString& title, const platform::FileType& type,
                                      const QString& initialFolder) override;
    QString openWithViewer(const QString& path) override;
    void showMessage(const QString& text) override;
    void quit(int exitCode) override;
};
