#include "sound/sound.h"

#include "sound/waveplayer.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <memory>
#include <mutex>
#include <thread>

namespace tarrow {

namespace {

Q_LOGGING_CATEGORY(lcSound, "tarrow.sound")

WavePlayer *g_player = nullptr;

// The real player lives in the module beside the program: the sound server's
// client libraries come with it, which a start-up need not wait for.
constexpr const char *kSinkModule = "libtarrowsoundsink.so";
using CreatePlayer = WavePlayer *(*)();

std::once_flag g_loadOnce;
CreatePlayer g_create = nullptr;

QString sinkModulePath()
{
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kSinkModule);
}

void loadSinkModule(const QString &path)
{
    std::call_once(g_loadOnce, [&path] {
        // Never unloaded: the player's code runs to the end of the program.
        auto *module = new QLibrary(path);
        if (module->load())
            g_create = reinterpret_cast<CreatePlayer>(module->resolve("tarrowCreateSinkPlayer"));
        if (!g_create) {
            qCWarning(lcSound, "%s: %s; the game plays no sound.", qPrintable(path), qPrintable(module->errorString()));
            delete module;
        }
    });
}

// Loads the module on the first sound; a missing module means silence.
class ModulePlayer : public WavePlayer {
public:
    void play(const QString &file) override
    {
        if (!m_player) {
            loadSinkModule(sinkModulePath());
            if (!g_create)
                return;
            m_player.reset(g_create());
        }
        m_player->play(file);
    }
    void close() override
    {
        if (m_player)
            m_player->close();
    }

private:
    std::unique_ptr<WavePlayer> m_player;
};

QString lowerFirst(const QString &word)
{
    return word.isEmpty() ? QString() : QString(word.front().toLower());
}

} // namespace

WavePlayer &wavePlayer()
{
    static ModulePlayer real;
    return g_player ? *g_player : real;
}

void preloadWavePlayer()
{
    // Joined when the program ends normally, so that no load runs on then.
    struct Loader {
        std::thread thread;
        ~Loader()
        {
            if (thread.joinable())
                thread.join();
        }
    };
    static Loader loader;
    // Not while a test's recorder stands in for the player.
    if (!g_player && !loader.thread.joinable())
        loader.thread = std::thread(loadSinkModule, sinkModulePath());
}

void setWavePlayer(WavePlayer *player) { g_player = player; }

void playsound(const QString &sound)
{
    QString file = sound + QLatin1String(".wav");
    file.replace(u'\\', u'/');
    wavePlayer().play(file);
}

QString letterSoundPath(const QString &letter)
{
    return globals().cdDirectory + QLatin1String("letters/") + letter;
}

QString wordSoundPath(const QString &cdDirectory, const QString &languageSide, const QString &targetLanguageCode,
                      const QString &word, const QString &id)
{
    const QString folder = languageSide == QLatin1String("home") ? QStringLiteral("home") : targetLanguageCode;
    const QString first = lowerFirst(word);
    const bool plain = !first.isEmpty() && first[0] >= u'a' && first[0] <= u'z';
    return cdDirectory + folder + (plain ? u'/' + first + u'/' : QStringLiteral("/special/")) + id;
}

QString wordSoundPath(const QString &word, const QString &id)
{
    const Globals &g = globals();
    return wordSoundPath(g.cdDirectory, g.languageSide, g.targetLanguageCode, word, id);
}

} // namespace tarrow
