// speak: makes the letter and word recordings that mkdict lists, with the
// espeak-ng library, a few worker processes at a time instead of a program
// start per recording.
//
//   speak [--jobs N] [--done LIST] MANIFEST OUTDIR
//
// MANIFEST has one line per recording: path TAB voice TAB text. Each becomes
// OUTDIR/path.wav, a RIFF PCM file (mono, 16-bit, at the synthesizer's rate)
// as `espeak-ng -v voice -w file` writes it: same header, same settings. The
// library keeps a little state from one text to the next (the phase of the
// voice's pitch, where the closing pause ends), so a recording may differ from
// a lone espeak-ng's by a few milliseconds of speech or pause. A file appears
// under its name only once it is complete.
//
// With --done, LIST holds the lines spoken before: a line is spoken again only
// when it is not in LIST or its file is gone, and LIST is rewritten afterwards.
//
// A line whose path could leave OUTDIR (absolute, "..", "." or empty parts),
// whose voice name is not a plain name, or that has no text is refused with a
// message naming it; the other lines are still spoken. Exit status: 0 when
// every line is there, 1 when a line was refused or could not be spoken, 2 for
// bad arguments.
#include <espeak-ng/espeak_ng.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Recording {
    std::string line; // as it stands in the manifest, the key of the done list
    std::string path;
    std::string voice;
    std::string text;
    std::string file; // OUTDIR/path.wav
};

// Shared by the workers and the parent: which recording to take next, how many
// are finished, and how each one went.
enum Status : std::uint8_t { Pending, Spoken, Failed };
struct Board {
    std::atomic<int> next;
    std::atomic<int> finished;
    std::atomic<std::uint8_t> *status; // one per recording, after the board
};

std::vector<std::string> splitLines(const std::string &bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool readFile(const std::string &path, std::string &bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A relative path of plain parts: nothing that climbs out of OUTDIR.
bool safePath(std::string_view path)
{
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (std::any_of(part.begin(), part.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
            return false;
        if (end == path.size())
            return true;
        start = end + 1;
    }
}

// An espeak-ng voice name such as "en", "es-419" or "fr+f2"; never a path.
bool safeVoice(std::string_view voice)
{
    return !voice.empty() && std::all_of(voice.begin(), voice.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '_' ||
               c == '-';
    });
}

void put16(std::string &out, unsigned v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}
void put32(std::string &out, std::uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// The 44-byte header espeak-ng writes before its samples.
std::string waveHeader(int rate, std::size_t samples)
{
    const auto dataBytes = std::uint32_t(samples * 2);
    std::string h;
    h += "RIFF";
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1); // integer PCM
    put16(h, 1); // mono
    put32(h, std::uint32_t(rate));
    put32(h, std::uint32_t(rate) * 2);
    put16(h, 2);
    put16(h, 16);
    h += "data";
    put32(h, dataBytes);
    return h;
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Through a name of its own, so a half-written file never has the real name.
bool writeWave(const std::string &file, int rate, const std::vector<short> &samples, std::string &error)
{
    const std::string part = file + '.' + std::to_string(::getpid()) + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::string header = waveHeader(rate, samples.size());
    bool ok = writeAll(fd, header.data(), header.size()) &&
              writeAll(fd, reinterpret_cast<const char *>(samples.data()), samples.size() * sizeof(short));
    if (!ok)
        error = std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        error = std::strerror(errno);
        ok = false;
    }
    if (ok && ::rename(part.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        ok = false;
    }
    if (!ok)
        ::unlink(part.c_str());
    return ok;
}

std::vector<short> *g_samples = nullptr;

int collect(short *wave, int count, espeak_EVENT *)
{
    if (wave && count > 0 && g_samples)
        g_samples->insert(g_samples->end(), wave, wave + count);
    return 0;
}

std::string statusText(espeak_ng_STATUS status)
{
    char message[256];
    espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
    return message;
}

void report(const std::string &message)
{
    // One write per message, so lines from several workers do not mix.
    const std::string line = "speak: " + message + '\n';
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
}

// One worker: takes the next recording from the board until none is left.
int work(const std::vector<Recording> &todo, Board *board)
{
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status != ENS_OK) {
        report("the espeak-ng library cannot start: " + statusText(status));
        espeak_ng_ClearErrorContext(&context);
        return 1;
    }
    espeak_SetSynthCallback(collect);
    const int rate = espeak_ng_GetSampleRate();
    const int count = int(todo.size());
    std::vector<short> samples;
    g_samples = &samples;
    std::string voice;
    for (int i = board->next.fetch_add(1); i < count; i = board->next.fetch_add(1)) {
        const Recording &r = todo[std::size_t(i)];
        bool ok = true;
        if (r.voice != voice) {
            status = espeak_ng_SetVoiceByName(r.voice.c_str());
            if (status != ENS_OK) {
                report(r.path + ": the voice \"" + r.voice + "\" cannot be used: " + statusText(status));
                voice.clear();
                ok = false;
            } else {
                voice = r.voice;
            }
        }
        if (ok) {
            samples.clear();
            status = espeak_ng_Synthesize(r.text.c_str(), r.text.size() + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_AUTO | espeakPHONEMES | espeakENDPAUSE, nullptr, nullptr);
            if (status != ENS_OK) {
                report(r.path + ": cannot be spoken: " + statusText(status));
                ok = false;
            }
        }
        std::string error;
        if (ok && !writeWave(r.file, rate, samples, error)) {
            report(r.file + ": cannot be written: " + error);
            ok = false;
        }
        board->status[i].store(ok ? Spoken : Failed);
        board->finished.fetch_add(1);
    }
    espeak_ng_Terminate();
    return 0;
}

int cpuCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int usage()
{
    std::fprintf(stderr, "usage: speak [--jobs N] [--done LIST] MANIFEST OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    int jobs = cpuCount();
    std::string doneList;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--jobs" || a == "--done") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (a == "--done") {
                doneList = value;
                continue;
            }
            char *end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || n < 1 || n > 256)
                return usage();
            jobs = int(n);
        } else if (a.starts_with("--")) {
            return usage();
        } else {
            arguments.emplace_back(a);
        }
    }
    if (arguments.size() != 2)
        return usage();
    const std::string manifest = arguments[0];
    const fs::path outdir = arguments[1];

    std::string bytes;
    if (!readFile(manifest, bytes)) {
        report(manifest + ": cannot be read");
        return 1;
    }
    std::error_code ec;
    if (!fs::is_directory(outdir, ec)) {
        report(outdir.string() + ": is not a folder");
        return 1;
    }

    // The lines, checked; a refused line is named and left out.
    std::vector<Recording> recordings;
    std::unordered_set<std::string> paths;
    int refused = 0;
    const std::vector<std::string> lines = splitLines(bytes);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string &line = lines[n];
        if (line.empty())
            continue;
        const std::string where = manifest + ':' + std::to_string(n + 1) + ": ";
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (line.back() == '\t')
            fields.emplace_back();
        std::string problem;
        if (fields.size() != 3)
            problem = "expected path, voice and text separated by tabs";
        else if (!safePath(fields[0]))
            problem = "bad path \"" + fields[0] + "\"";
        else if (!safeVoice(fields[1]))
            problem = "bad voice \"" + fields[1] + "\"";
        else if (fields[2].empty())
            problem = "no text";
        else if (!paths.insert(fields[0]).second)
            problem = "the path \"" + fields[0] + "\" is listed twice";
        if (!problem.empty()) {
            report(where + problem + "; skipped");
            ++refused;
            continue;
        }
        recordings.push_back({line, fields[0], fields[1], fields[2], (outdir / (fields[0] + ".wav")).string()});
    }

    // What to speak: lines not spoken before, and those whose file is gone.
    std::unordered_set<std::string> spokenBefore;
    if (!doneList.empty()) {
        std::string done;
        if (readFile(doneList, done)) {
            for (std::string &line : splitLines(done))
                spokenBefore.insert(std::move(line));
        }
    }
    std::vector<Recording> todo;
    std::vector<const Recording *> kept;
    for (const Recording &r : recordings) {
        if (spokenBefore.count(r.line) && fs::is_regular_file(r.file, ec))
            kept.push_back(&r);
        else
            todo.push_back(r);
    }
    // By voice, so that each worker seldom changes voice.
    std::stable_sort(todo.begin(), todo.end(), [](const Recording &a, const Recording &b) { return a.voice < b.voice; });

    // The folders first, here, so that the workers never race to make them.
    int failed = 0;
    std::set<fs::path> folders;
    for (const Recording &r : todo)
        folders.insert(fs::path(r.file).parent_path());
    for (const fs::path &folder : folders) {
        fs::create_directories(folder, ec);
        if (ec)
            report(folder.string() + ": cannot be made: " + ec.message());
    }

    const int count = int(todo.size());
    const bool terminal = ::isatty(STDOUT_FILENO);
    std::vector<std::uint8_t> status(std::size_t(count), Pending);
    if (count > 0) {
        const std::size_t size = sizeof(Board) + sizeof(std::atomic<std::uint8_t>) * std::size_t(count);
        void *memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            report(std::string("no shared memory: ") + std::strerror(errno));
            return 1;
        }
        Board *board = new (memory) Board;
        board->next.store(0);
        board->finished.store(0);
        board->status = reinterpret_cast<std::atomic<std::uint8_t> *>(board + 1);
        for (int i = 0; i < count; ++i)
            new (&board->status[i]) std::atomic<std::uint8_t>(Pending);

        std::fflush(nullptr);
        std::vector<pid_t> workers;
        for (int j = 0; j < std::min(jobs, count); ++j) {
            const pid_t pid = ::fork();
            if (pid == 0)
                ::_exit(work(todo, board));
            if (pid < 0) {
                report(std::string("cannot start a worker: ") + std::strerror(errno));
                break;
            }
            workers.push_back(pid);
        }
        // One updating line on a terminal; the workers' own messages go to
        // standard error.
        int shown = -1;
        std::size_t running = workers.size();
        while (running > 0) {
            const pid_t pid = ::waitpid(-1, nullptr, WNOHANG);
            if (pid > 0 && std::find(workers.begin(), workers.end(), pid) != workers.end()) {
                --running;
                continue;
            }
            if (pid < 0 && errno != EINTR)
                break;
            const int finished = board->finished.load();
            if (terminal && finished != shown) {
                std::printf("\rspeaking %d of %d", finished, count);
                std::fflush(stdout);
                shown = finished;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        for (int i = 0; i < count; ++i)
            status[std::size_t(i)] = board->status[i].load();
        ::munmap(memory, size);
        if (terminal)
            std::printf("\r\033[K");
    }

    int spoken = 0;
    for (int i = 0; i < count; ++i) {
        if (status[std::size_t(i)] == Spoken) {
            ++spoken;
        } else {
            ++failed;
            if (status[std::size_t(i)] == Pending)
                report(todo[std::size_t(i)].path + ": not spoken (a worker stopped)");
        }
    }
    if (count == 0)
        std::printf("speak: nothing to speak, %d recordings from before", int(kept.size()));
    else
        std::printf("speak: %d of %d recordings spoken", spoken, count);
    if (count > 0 && !kept.empty())
        std::printf(", %d kept from before", int(kept.size()));
    if (failed + refused > 0)
        std::printf(", %d failed, %d lines refused", failed, refused);
    std::printf("\n");
    std::fflush(stdout);

    // The lines whose recording is now there, in the manifest's order.
    if (!doneList.empty()) {
        std::unordered_set<std::string> now;
        for (const Recording *r : kept)
            now.insert(r->line);
        for (int i = 0; i < count; ++i) {
            if (status[std::size_t(i)] == Spoken)
                now.insert(todo[std::size_t(i)].line);
        }
        std::string text;
        for (const Recording &r : recordings) {
            if (now.count(r.line))
                text += r.line + '\n';
        }
        const std::string fresh = doneList + ".new";
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out || ::rename(fresh.c_str(), doneList.c_str()) != 0) {
            report(doneList + ": cannot be written");
            ::unlink(fresh.c_str());
            return 1;
        }
    }
    return failed + refused > 0 ? 1 : 0;
}
