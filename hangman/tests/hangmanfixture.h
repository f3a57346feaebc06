#pragma once
// Hangman's test bed: the frame's bed (temporary current folder, CD
// directory file, recording wave player, scripted boxes and draws) with
// hangman's window and the ways a test reaches its controls.
#include "frmhangman.h"
#include "data/datacontrol.h"
#include "testbed.h"
#include "widgets/twips.h"
#include "widgets/lettergrid.h"

#include <QLabel>
#include <QTest>

#include <memory>

namespace hangmantest {

using testbed::Word;

class Bed : public testbed::GameBed<hangman::frmHangman> {
public:
    Bed() : GameBed(QStringLiteral("Image2")) {}

    static void writeFile(const QString &path, const QString &text) { testbed::writeFile(path, text.toUtf8()); }
    static QStringList latinLetters() { return testbed::latinLetters(); }
    static void sqlAt(const QString &path, const QString &statement, const QStringList &values = {})
    {
        testbed::sqlAt(path, statement, values);
    }
    // A dictionary file of its own (in the current folder when path is a bare name).
    static void makeDictionaryAt(const QString &path, const QStringList &homeLetters, const QStringList &targetLetters,
                                 const QList<Word> &words)
    {
        testbed::makeDictionaryAt(path, homeLetters, targetLetters, words);
    }
    static void addWordAt(const QString &path, const Word &w) { testbed::addWordAt(path, w); }
    void addWord(const Word &w) { addWordAt(dictionaryPath(), w); }

    hangman::frmHangman &start()
    {
        window = std::make_unique<hangman::frmHangman>();
        window->StartHangman();
        return *window;
    }

    int visibleGallows() const
    {
        int shown = -1;
        for (int k = 0; k < 7; ++k)
            if (label(QStringLiteral("Picture1_%1").arg(k))->isVisibleTo(window.get())) {
                if (shown >= 0)
                    return -2; // more than one
                shown = k;
            }
        return shown;
    }
};

} // namespace hangmantest
