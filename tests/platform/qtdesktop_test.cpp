// The Qt desktop's viewer for documents: what it finds out before it starts
// xdg-open, with stand-ins for xdg-open and xdg-mime alone on PATH, so no
// real viewer is ever started.

#include "platform/qtdesktop.h"
#include "tests/platform/waituntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        ASSERT_TRUE(docs.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        pdf = docs.filePath("manual.pdf");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void TearDown() override { qputenv("PATH", path); }

    // The interpreter is given by absolute path and the bodies use only shell built-ins, so the
    // scripts run although PATH holds no system directory.
    void script(const QString& name, const QByteArray& body)
    {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // What the stand-in xdg-open was asked to open, one argument a line.
    QString record() const { return bin.filePath("opened"); }
    QByteArray opened() const
    {
        QFile f(record());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir bin;
    QTemporaryDir docs;
    QByteArray path;
    QString pdf;
};

TEST_F(Viewer, says_why_before_it_starts_xdg_open_and_starts_it_only_when_a_viewer_is_set_up)
{
    const QByteArray xdgOpen = "printf '%s\\n' \"$@\" > '" + QFile::encodeName(record()) + "'\n";
    auto mime = [](const char* answer) {
        // Answers just the exact query for the PDF default; for other arguments it prints nothing
        // and still exits with 0. An answer of '' prints an empty line, which stands for no
        // viewer.
        return "[ \"$*\" = 'query default application/pdf' ] && echo " + QByteArray(answer) + "\nexit 0\n";
    };
    struct Case {
        const char* what;
        bool hasOpen;
        QByteArray mimeScript;  // empty: no xdg-mime
        QString why;
    };
    const Case cases[] = {
        {"no xdg-open", false, mime("okular.desktop"),
         "no program to open files with was found (xdg-open is not installed)"},
        {"no viewer set up for PDF files", true, mime("''"),
         "no program is set up to open PDF document files (application/pdf)"},
        {"a viewer set up for PDF files", true, mime("okular.desktop"), ""},
        {"no xdg-mime to ask: xdg-open is tried", true, {}, ""},
    };
    for (const Case& c : cases) {
        // Removes the scripts and the record of the previous case, so neither can decide this one.
        QDir(bin.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(bin.path()));
        if (c.hasOpen)
            script("xdg-open", xdgOpen);
        if (!c.mimeScript.isEmpty())
            script("xdg-mime", c.mimeScript);

        platform::QtDesktop desktop;
        EXPECT_EQ(desktop.openWithViewer(pdf), c.why) << c.what;
        if (c.why.isEmpty()) {
            // The viewer is a separate process, and the shell creates the record before printf
            // fills it. Waiting for the final newline avoids reading it half written.
            EXPECT_TRUE(waitUntil([this] { return opened().endsWith('\n'); })) << c.what;
            EXPECT_EQ(opened(), QFile::encodeName(pdf) + '\n') << c.what;
        } else {
            EXPECT_FALSE(QFile::exists(record())) << c.what;
        }
    }
}

}  // namespace
