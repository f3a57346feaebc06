// The Access conversion in a process of its own: the converter program,
// started fresh (fork and exec) so that nothing of the game runs in it, ended
// with the game that started it, and bounded twice: by the game, which
// watches its time and size, and by limits of its own that hold whatever
// becomes of the game.
#include "data/access.h"
#include "data/accessconvert.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tarrow {

namespace {

// Room for the converter program's own code and libraries, beyond what its
// reading may take: its address-space limit only backs up the game's watch.
constexpr qint64 kProgramAddressSpace = qint64(256) << 20;

ConversionLimits &limitsInForce()
{
    static ConversionLimits limits;
    return limits;
}

// The resident memory of a process, in bytes; -1 once it is gone.
qint64 residentBytes(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", int(pid));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return -1;
    long pages = 0, resident = 0;
    const int read = std::fscanf(file, "%ld %ld", &pages, &resident);
    std::fclose(file);
    return read == 2 ? qint64(resident) * ::sysconf(_SC_PAGESIZE) : -1;
}

QString errorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// In the child, between fork and exec: only async-signal-safe calls.
void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

} // namespace

ConversionLimits conversionLimits() { return limitsInForce(); }

void setConversionLimits(const ConversionLimits &limits) { limitsInForce() = limits; }

QString accessConverterProgram()
{
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self).absolutePath() + QLatin1Char('/') + QLatin1String(kAccessConverterName);
}

void boundedAccessConversion(const QString &source, const QString &temp)
{
    const ConversionLimits limits = limitsInForce();
    const QString program = accessConverterProgram();
    if (!QFileInfo(program).isExecutable())
        failFile(source, QStringLiteral("the Access file cannot be converted: the converter program %1 is missing")
                             .arg(program));

    // All the child needs is made here: between fork and exec a game with
    // other threads may call only async-signal-safe functions.
    const QByteArray programPath = QFile::encodeName(program);
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray tempPath = QFile::encodeName(temp);
    const char *const argv[] = {programPath.constData(), "--", sourcePath.constData(), tempPath.constData(), nullptr};
    std::vector<char *> envp;
    for (char **entry = environ; entry && *entry; ++entry)
        envp.push_back(*entry);
    envp.push_back(nullptr);
    const QByteArray notStarted =
        (source + QStringLiteral(": the Access file cannot be converted: the converter program %1 cannot be started")
                      .arg(program))
            .toUtf8();
    // CPU time in whole seconds, past the game's own limit: the game stops the
    // child first; these hold when the game cannot.
    const rlim_t seconds = rlim_t((std::max(limits.milliseconds, 0) + 999) / 1000 + 1);
    const struct rlimit cpu{seconds, seconds + 1};
    const rlim_t space = rlim_t(std::max<qint64>(limits.memoryBytes, 0) + kProgramAddressSpace);
    const struct rlimit addressSpace{space, space};
    struct sigaction defaultAction{};
    defaultAction.sa_handler = SIG_DFL;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct rlimit descriptors{};
    const int maxDescriptors = ::getrlimit(RLIMIT_NOFILE, &descriptors) == 0 && descriptors.rlim_cur != RLIM_INFINITY
                                   ? int(std::min<rlim_t>(descriptors.rlim_cur, 1 << 20))
                                   : 1 << 16;

    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0)
        failFile(source, QStringLiteral("the Access file cannot be converted: ") + errorText());
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ::close(devNull);
        failFile(source, QStringLiteral("the Access file cannot be converted: ") + errorText());
    }
    const pid_t parent = ::getpid();
    // The child's death signal comes when the thread that forked ends: this
    // thread, which waits for the child below.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(devNull);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        failFile(source, QStringLiteral("the Access file cannot be converted: ") + errorText());
    }
    if (child == 0) {
        // Ends with the game, even one killed; one already gone is not waited for.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        ::setrlimit(RLIMIT_CPU, &cpu);
        // The sanitizers reserve terabytes of address space: there the game's
        // watch of the resident size bounds the child's memory alone.
        if (!TARROW_SANITIZED)
            ::setrlimit(RLIMIT_AS, &addressSpace);
        ::sigaction(SIGXCPU, &defaultAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        // The reply goes to standard output; nothing is read from the game's input.
        const int reply = ::fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, 3);
        const int input = ::fcntl(devNull, F_DUPFD_CLOEXEC, 3);
        if (reply < 0 || input < 0 || ::dup2(input, 0) < 0 || ::dup2(reply, 1) < 0)
            ::_exit(127);
        // Nothing of the game's passes on, a descriptor some library opened
        // without close-on-exec (a lock) included.
        if (::close_range(3, ~0U, 0) != 0) {
            for (int fd = 3; fd < maxDescriptors; ++fd)
                ::close(fd);
        }
        ::execve(argv[0], const_cast<char *const *>(argv), envp.data());
        writeAll(1, notStarted.constData(), std::size_t(notStarted.size()));
        ::_exit(127);
    }
    ::close(devNull);
    ::close(pipeEnds[1]);
    const int reply = pipeEnds[0];

    QByteArray message;
    QString exceeded;
    QElapsedTimer clock;
    clock.start();
    // The child's reply ends when it exits; meanwhile its time and size are
    // watched, its size counted from nothing: it shares no pages with the game.
    for (;;) {
        const qint64 left = limits.milliseconds - clock.elapsed();
        if (left <= 0) {
            exceeded = QStringLiteral("reading it did not end within %1 seconds").arg(limits.milliseconds / 1000.0);
            break;
        }
        pollfd wait{reply, POLLIN, 0};
        const int ready = ::poll(&wait, 1, int(std::min<qint64>(left, 20)));
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(reply, buffer, sizeof buffer);
            if (n > 0) {
                message.append(buffer, n);
                continue;
            }
            if (n == 0)
                break;
            if (errno != EINTR)
                break;
        }
        if (residentBytes(child) > limits.memoryBytes) {
            exceeded = QStringLiteral("reading it took more than %1 MB of memory").arg(limits.memoryBytes >> 20);
            break;
        }
    }
    ::close(reply);
    if (!exceeded.isEmpty())
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!exceeded.isEmpty())
        failFile(source, QStringLiteral("the Access file is damaged: ") + exceeded);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    if (WIFEXITED(status) && !message.isEmpty())
        throw DataError(QString::fromUtf8(message));
#if TARROW_SANITIZED
    // A sanitizer's finding in the child is a finding here too; its own
    // limits end it with SIGXCPU or SIGKILL.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL && WTERMSIG(status) != SIGXCPU) {
        std::fprintf(stderr, "the Access conversion of %s died of signal %d\n", qPrintable(source), WTERMSIG(status));
        std::abort();
    }
#endif
    failFile(source, QStringLiteral("the Access file is damaged: the library stopped while reading it"));
}

} // namespace tarrow
