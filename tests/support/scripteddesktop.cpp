/*
 * Calls are logged in order and return at once, so no dialog waits for a user; the scripted
 * answers stay set until changed.
 */
#include "scripteddesktop.h"

ScriptedDesktop::ScriptedDesktop() { platform::setDesktop(this); }
ScriptedDesktop::~ScriptedDesktop() { platform::setDesktop(nullptr); }

std::optional<QString> ScriptedDesktop::chooseFile(const QString& title,
                                                   const platform::FileType& type,
                                                   const QString& initialFolder)
{
    dialogs.push_back({title, type, initialFolder});
    return answer;
}

QString ScriptedDesktop::openWithViewer(const QString& path)
{
    viewed << path;
    return viewerError;
}

void ScriptedDesktop::showMessage(const QString& text) { messages << text; }

// Only records the code, so the caller runs on after asking to quit.
void ScriptedDesktop::quit(int exitCode) { quits.push_back(exitCode); }
