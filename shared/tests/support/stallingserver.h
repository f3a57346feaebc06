#pragma once
// A sound server that stops answering, for the player's hang bound. It listens
// on a socket of its own and passes every byte between a client and the real
// server behind it, until `stallAfterMs` after the first client came; then it
// holds everything for `stallMs` (reads nothing, so the client's writes and
// waits get no reply), and goes on passing bytes after that. Without a real
// server behind it, it accepts clients, never answers, and closes their
// connections when the stall ends. Leaving it closes every connection, so a
// client still waiting gets an error. It counts the bytes each client sent and
// the connections still open, so a test can see what reached the server.
#include <QByteArray>
#include <QString>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <mutex>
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
    // How many of them are still connected, and the most that were at once.
    int openConnections() const { return m_open; }
    int mostOpen() const { return m_mostOpen; }
    // The bytes that client number `client` (from 0, in the order they came) has sent on.
    qint64 bytesFrom(int client) const
    {
        std::lock_guard lock(m_countMutex);
        return client >= 0 && size_t(client) < m_sent.size() ? m_sent[size_t(client)] : -1;
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Pair {
        int client;
        int server; // -1 without a real server
        size_t number; // the client's place in m_sent
    };

    static sockaddr_un address(const QByteArray &path)
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        return addr;
    }

    // Passes what `from` has to `to`: the bytes passed, 0 when either side has gone.
    static ssize_t pass(int from, int to)
    {
        char buf[16384];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0)
            return 0;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::send(to, buf + done, size_t(n - done), MSG_NOSIGNAL);
            if (w <= 0)
                return 0;
            done += w;
        }
        return n;
    }

    // Passes on what the client has sent, the end of its connection too;
    // false once it has gone.
    bool passFromClient(Pair &p)
    {
        const ssize_t n = pass(p.client, p.server);
        std::lock_guard lock(m_countMutex);
        m_sent[p.number] += n;
        return n > 0;
    }

    // Before a new client counts: whatever the others sent before it came
    // (a connection closed first is gone by then).
    void catchUp(std::vector<Pair> &pairs)
    {
        for (Pair &p : pairs) {
            pollfd fd{p.client, POLLIN, 0};
            while (p.client >= 0 && ::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)))
                if (!passFromClient(p))
                    drop(p);
        }
    }

    void drop(Pair &p)
    {
        ::close(p.client);
        if (p.server >= 0)
            ::close(p.server);
        p.client = p.server = -1;
        --m_open;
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
                m_open = 0;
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
                        if (!stalled && !m_upstream.isEmpty())
                            catchUp(pairs);
                        if (m_clients == 0)
                            first = Clock::now();
                        {
                            std::lock_guard lock(m_countMutex);
                            m_sent.push_back(0);
                        }
                        pairs.push_back({client, server, size_t(m_clients)});
                        ++m_clients;
                        m_mostOpen = std::max(m_mostOpen.load(), ++m_open);
                    }
                }
            }
            for (size_t i = 2; i + 1 < fds.size(); i += 2) {
                Pair &p = pairs[(i - 2) / 2];
                if (p.client < 0)
                    continue; // gone while a new client came
                bool alive = true;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
                    alive = passFromClient(p);
                if (alive && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)))
                    alive = pass(p.server, p.client) > 0;
                if (!alive)
                    drop(p);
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
    std::atomic<int> m_open{0};
    std::atomic<int> m_mostOpen{0};
    mutable std::mutex m_countMutex;
    std::vector<qint64> m_sent; // guarded by m_countMutex; only run() adds to it
    std::thread m_thread;
};

} // namespace soundtest
