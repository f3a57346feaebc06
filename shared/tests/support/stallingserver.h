#pragma once
// A sound server that stops answering, for the player's hang bound. It listens
// on a socket of its own and passes every byte between a client and the real
// server behind it, until `stallAfterMs` after the first client came; then it
// holds everything for `stallMs` (reads nothing, so the client's writes and
// waits get no reply), and goes on passing bytes after that. Without a real
// server behind it, it accepts clients, never answers, and closes their
// connections when the stall ends. Leaving it closes every connection, so a
// client still waiting gets an error.
#include <QByteArray>
#include <QString>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace soundtest {

class StallingServer {
public:
    // upstream: the real server's socket file, or empty for none.
    StallingServer(const QString &socketPath, const QByteArray &upstream, int stallAfterMs, int stallMs)
        : m_path(QFile::encodeName(socketPath)), m_upstream(upstream), m_stallAfter(stallAfterMs), m_stall(stallMs)
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = address(m_path);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_listen, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_thread = std::thread([this] { run(); });
    }

    ~StallingServer()
    {
        if (m_thread.joinable()) {
            m_quit = true;
            const char c = 0;
            (void)!::write(m_wake[1], &c, 1);
            m_thread.join();
        }
        for (int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
        ::unlink(m_path.constData());
    }

    bool isListening() const { return m_thread.joinable(); }
    // For PULSE_SERVER.
    QByteArray serverName() const { return "unix:" + m_path; }
    // How many clients it has seen.
    int clients() const { return m_clients; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pair {
        int client;
        int server; // -1 without a real server
    };

    static sockaddr_un address(const QByteArray &path)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        return addr;
    }

    // Passes what `from` has to `to`; false when either side has gone.
    static bool pass(int from, int to)
    {
        char buf[16384];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::send(to, buf + done, size_t(n - done), MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }

    void run()
    {
        std::vector<Pair> pairs;
        Clock::time_point first{};
        while (!m_quit) {
            const auto now = Clock::now();
            const bool started = m_clients > 0;
            const bool over = started && now >= first + std::chrono::milliseconds(m_stallAfter + m_stall);
            const bool stalled = started && now >= first + std::chrono::milliseconds(m_stallAfter) && !over;
            if (m_upstream.isEmpty() && over) {
                for (const Pair &p : pairs)
                    ::close(p.client);
                pairs.clear();
            }
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            if (!stalled && !m_upstream.isEmpty())
                for (const Pair &p : pairs) {
                    fds.push_back({p.client, POLLIN, 0});
                    fds.push_back({p.server, POLLIN, 0});
                }
            // Short, so that the stall begins and ends on time.
            if (::poll(fds.data(), fds.size(), 10) <= 0)
                continue;
            if (fds[1].revents & POLLIN) {
                const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    int server = -1;
                    if (!m_upstream.isEmpty()) {
                        server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                        const sockaddr_un addr = address(m_upstream);
                        if (server >= 0
                            && ::connect(server, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) != 0) {
                            ::close(server);
                            server = -1;
                        }
                    }
                    if (!m_upstream.isEmpty() && server < 0) {
                        ::close(client); // the real server is not there
                    } else {
                        if (m_clients++ == 0)
                            first = Clock::now();
                        pairs.push_back({client, server});
                    }
                }
            }
            for (size_t i = 2; i + 1 < fds.size(); i += 2) {
                Pair &p = pairs[(i - 2) / 2];
                bool alive = true;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    alive = pass(p.client, p.server);
                if (alive && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                    alive = pass(p.server, p.client);
                if (!alive) {
                    ::close(p.client);
                    if (p.server >= 0)
                        ::close(p.server);
                    p.client = p.server = -1;
                }
            }
            std::erase_if(pairs, [](const Pair &p) { return p.client < 0; });
        }
        for (const Pair &p : pairs) {
            ::close(p.client);
            if (p.server >= 0)
                ::close(p.server);
        }
    }

    QByteArray m_path;
    QByteArray m_upstream;
    int m_stallAfter;
    int m_stall;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_clients{0};
    std::thread m_thread;
};

} // namespace soundtest
