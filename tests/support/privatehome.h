#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

// The user's home folder, for as long as it lives: an empty private folder,
// with no desktop settings that name other folders.
class PrivateHome {
public:
    PrivateHome() : home_(saved("HOME")), config_(saved("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~PrivateHome()
    {
        restore("HOME", home_);
        restore("XDG_CONFIG_HOME", config_);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    struct Saved {
        bool set;
        QByteArray value;
    };
    static Saved saved(const char* name) { return {qEnvironmentVariableIsSet(name), qgetenv(name)}; }
    static void restore(const char* name, const Saved& s)
    {
        if (s.set)
            qputenv(name, s.value);
        else
            qunsetenv(name);
    }

    QTemporaryDir dir_;
    Saved home_;
    Saved config_;
};
