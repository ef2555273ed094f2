/*
 * Checks platform::openRegularFile on a device node, a named pipe and a regular file, each by its
 * own path and through a symbolic link. For each case it compares the returned reason and the
 * state of the QFile, and asks an inotify watch whether the target was opened at all. The watch
 * matters because a refusal after an open would return the same text, while opening a pipe can
 * block and opening a device can have effects.
 */
#include "platform/regularfile.h"

#include "tests/support/notafile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Tells whether anything opened a file since the watch began: the kernel
// reports every open of the watched inode, a device's or a pipe's too.
class OpenWatch {
public:
    // Non-blocking, so that the read in opened() returns at once when no event is queued instead
    // of hanging the test.
    explicit OpenWatch(const QString& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            watch_ = ::inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN);
    }
    ~OpenWatch()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watching() const { return watch_ >= 0; }
    // Reading takes the events off the queue, so a second call tells only about opens since the
    // first. With no event the read gives -1, hence false.
    bool opened() const
    {
        alignas(inotify_event) char buffer[4096];
        return ::read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
    int watch_ = -1;
};

TEST(RegularFile, onlyARegularFileIsOpenedAndADeviceOrAPipeIsRefusedUnopened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = QDir(dir.path()).filePath("null-node");
    // Making a device node usually needs privileges, so failure here skips the two device cases
    // rather than failing the test.
    const bool haveNode = makeNullNode(node);
    const QString pipe = QDir(dir.path()).filePath("pipe");
    ASSERT_TRUE(makeFifo(pipe));
    const QString regular = QDir(dir.path()).filePath("regular");
    ASSERT_TRUE(makeRegularFile(regular, "text"));
    struct Case {
        const char* what;
        // A reference, so that the loop can recognise the device cases by comparing addresses with
        // node.
        const QString& target;  // what the path leads to, and what is watched
        bool link;
        const char* why;
    };
    const Case cases[] = {
        {"a device node", node, false, "it is a device, not a regular file"},
        {"a link to a device node", node, true, "it is a device, not a regular file"},
        {"a named pipe", pipe, false, "it is a named pipe, not a regular file"},
        {"a link to a named pipe", pipe, true, "it is a named pipe, not a regular file"},
        {"a regular file", regular, false, ""},
        {"a link to a regular file", regular, true, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        if (&c.target == &node && !haveNode) {
            std::printf("skipped %s: device nodes can't be made here\n", c.what);
            continue;
        }
        QString path = c.target;
        if (c.link) {
            // The counter gives each link a name of its own, link0, link1 and so on, as the links
            // stay in the directory until the test ends.
            path = QDir(dir.path()).filePath(QStringLiteral("link%1").arg(n++));
            ASSERT_TRUE(makeLink(path, c.target)) << c.what;
        }
        // Begun after the files and the link are made, so that opens during the setup do not
        // count.
        const OpenWatch watch(c.target);
        ASSERT_TRUE(watch.watching()) << c.what;
        QFile file;
        EXPECT_EQ(platform::openRegularFile(file, path), QString::fromLatin1(c.why)) << c.what;
        // An empty reason means that the file must be open; any other reason means that it must be
        // closed.
        EXPECT_EQ(file.isOpen(), *c.why == '\0') << c.what;
        // A regular file shows that the watch sees opens at all.
        EXPECT_EQ(watch.opened(), *c.why == '\0') << c.what;
    }
}

}  // namespace
