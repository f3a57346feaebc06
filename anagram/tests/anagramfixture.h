#pragma once
// An anagram test bed: the frame's test bed (temp folder, CD directory file,
// scripted boxes and random source) with the real game window, and a wave
// player that notes what the window showed while each sound played.
#include "data/datacontrol.h"
#include "frmanag.h"
#include "testbed.h"
#include "widgets/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace anagramtest {

using testbed::Word;

// What was on the window while a sound played.
struct Heard {
    QString file;
    QString anagram;  // lblAnagram
    QString caption;  // lblLbAnagram
    bool windowShown; // frmAnag visible
    QString captionRead; // lblLbAnagram as a screen reader reads it
};

class SnapshotPlayer : public tarrow::WavePlayer {
public:
    void play(const QString &file) override
    {
        Heard h{file, QString(), QString(), false, QString()};
        if (window) {
            h.anagram = window->findChild<QLabel *>(QStringLiteral("lblAnagram"))->text();
            auto *caption = window->findChild<QLabel *>(QStringLiteral("lblLbAnagram"));
            h.caption = caption->text();
            h.captionRead = testbed::readAloud(caption);
            h.windowShown = window->isVisible();
        }
        heard.push_back(h);
    }
    QStringList files() const
    {
        QStringList list;
        for (const Heard &h : heard)
            list << h.file;
        return list;
    }
    QWidget *window = nullptr;
    QList<Heard> heard;
};

class Bed : public testbed::GameBed<anagram::frmAnag> {
public:
    Bed() : GameBed(QStringLiteral("Image1"))
    {
        tarrow::setWavePlayer(&sounds);
        seed(1);
    }
    // The window goes before the player it plays through.
    ~Bed() { window.reset(); }

    // Anagram.ini with the texts the tests look for.
    void writeSettings(const QString &extra = QString())
    {
        testbed::writeFile(path(QStringLiteral("Anagram.ini")),
                           (QStringLiteral("Target Language,FR\nTitle,ANAGRAMS\nAnagram label,Anagram\nAnswer label,Answer\n"
                                           "Word label,Word\nScore phrase,Score\nSpecial label,Special letters\n"
                                           "Password string,Password?\nAuthor string,Authoring\n") +
                            extra)
                               .toUtf8());
    }

    anagram::frmAnag &start()
    {
        window = std::make_unique<anagram::frmAnag>();
        sounds.window = window.get();
        window->StartAnagrams();
        return *window;
    }

    QLineEdit *entry() const { return control<QLineEdit>(QStringLiteral("txtEnter")); }
    QGroupBox *specialFrame() const { return control<QGroupBox>(QStringLiteral("frSpChar")); }
    tarrow::DataControl *words() const { return control<tarrow::DataControl>(QStringLiteral("dbWords")); }
    QString anagram() const { return label(QStringLiteral("lblAnagram"))->text(); }
    QString caption() const { return label(QStringLiteral("lblLbAnagram"))->text(); }
    QString scoreText() const { return label(QStringLiteral("lblPlayerScore"))->text(); }
    int score() const { return window->rules().score(); }
    QString asked() const { return window->askedWord(); }

    // Types the answer into the entry box and presses Return.
    void answer(const QString &text)
    {
        QLineEdit *box = entry();
        QVERIFY2(box->isEnabled(), "the entry box is off");
        box->clear();
        if (!text.isEmpty())
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The special-letter buttons on show, in member order.
    QList<QPushButton *> specialButtons() const
    {
        QList<QPushButton *> buttons;
        for (int i = 2;; ++i) {
            auto *b = window->findChild<QPushButton *>(QStringLiteral("arSpecial_%1").arg(i));
            if (!b)
                return buttons;
            buttons << b;
        }
    }
    // The recording of a word of the home side.
    QString homeSound(const QString &word, int id) const
    {
        return cdDirectory() + QStringLiteral("home/%1/%2.wav").arg(word.left(1).toLower()).arg(id);
    }

    SnapshotPlayer sounds;
};

// Whether shown is word scrambled: its characters each followed by a blank.
inline bool isScrambleOf(const QString &shown, const QString &word)
{
    if (shown.size() != 2 * word.size())
        return false;
    QString plain;
    for (qsizetype i = 0; i < shown.size(); i += 2) {
        if (shown[i + 1] != QLatin1Char(' '))
            return false;
        plain += shown[i];
    }
    QString a = plain, b = word;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b && plain != word;
}

} // namespace anagramtest
