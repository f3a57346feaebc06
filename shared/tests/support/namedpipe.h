#pragma once
// A named pipe where a program expects a file, with a writer thread that
// waits for a reader and then writes the content. A reader that opens the
// pipe as a file gets the content; one that refuses pipes gets nothing, and
// the writer is let go when the pipe goes.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testbed {

class NamedPipe {
public:
    NamedPipe(const QString &path, const QByteArray &content) : m_path(QFile::encodeName(path)), m_content(content)
    {
        // A reader that left early must not end the test with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        m_made = ::mkfifo(m_path.constData(), 0644) == 0;
        if (!m_made)
            return;
        m_writer = std::thread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY);
            if (fd < 0)
                return;
            if (!m_content.isEmpty())
                (void)!::write(fd, m_content.constData(), size_t(m_content.size()));
            ::close(fd);
        });
    }
    ~NamedPipe()
    {
        if (m_writer.joinable()) {
            // Lets a writer still waiting for a reader go.
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
            m_writer.join();
            if (fd >= 0)
                ::close(fd);
        }
        ::unlink(m_path.constData());
    }
    bool made() const { return m_made; }

private:
    QByteArray m_path;
    QByteArray m_content;
    bool m_made = false;
    std::thread m_writer;
};

} // namespace testbed
