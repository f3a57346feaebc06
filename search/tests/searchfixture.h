#pragma once
// A Word Search test bed: the frame's bed (temp current folder, CD directory
// file, recording player, scripted boxes and draws) with a settings file, a
// dictionary and the real game window.
#include "testbed.h"
#include "wordsearch.h"
#include "widgets/lettergrid.h"
#include "widgets/twips.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <memory>

namespace searchtest {

inline const QString kUnknownPrompt = QStringLiteral("This word is not in the dictionary. Do you accept it?");
inline const QString kTooShort = QStringLiteral("WORDWEAVE: Words must have 3 letters or more!");
inline const QString kQuestion = QStringLiteral("WORDWEAVE: ") + kUnknownPrompt;

class SearchBed : public testbed::GameBed<search::WordSearch> {
public:
    SearchBed() : GameBed(QStringLiteral("Image3"))
    {
        testbed::writeFile(path(QStringLiteral("Search.ini")),
                           "Target Language,FR\n"
                           "Words found,Words found\n"
                           "Authoring title,Authoring\n"
                           "Password string,Please type the password\n"
                           "Unknown word,\"This word is not in the dictionary. Do you accept it?\"\n");
    }
    search::WordSearch &start()
    {
        window = std::make_unique<search::WordSearch>();
        window->StartWordSearch();
        return *window;
    }

    // Scripts the next deal so that the grid shows these rows (8 rows of 8
    // letters of `letters`, one character a letter unless given as a list).
    void layBoard(const QStringList &letters, const QList<QStringList> &rows)
    {
        for (const QStringList &row : rows)
            for (const QString &letter : row) {
                const qsizetype k = letters.indexOf(letter);
                QVERIFY2(k >= 0, qPrintable(QLatin1String("no letter ") + letter));
                draws({letters.size() > 1 ? double(k) / double(letters.size() - 1) : 0.0});
            }
    }
    void layBoard(const QStringList &letters, const QStringList &rows)
    {
        QList<QStringList> split;
        for (const QString &row : rows) {
            QStringList cells;
            for (const QChar c : row)
                cells << QString(c);
            split << cells;
        }
        layBoard(letters, split);
    }

    QPlainTextEdit *wordsBox() const { return control<QPlainTextEdit>(QStringLiteral("txtWordsFound")); }
    QString score() const { return label(QStringLiteral("lblScore"))->text(); }

    // The player's two choices of a selection.
    void select(int startRow, int startColumn, int endRow, int endColumn)
    {
        clickCell(startRow, startColumn);
        clickCell(endRow, endColumn);
    }

    // Every cell, row by row, one string a row with cells joined by "|".
    QStringList board() const
    {
        QStringList rows;
        for (int r = 0; r < grid()->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid()->columns(); ++c)
                cells << grid()->cellText(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The files played, the CD directory left off.
    QStringList played() const
    {
        QStringList out;
        for (const QString &p : player.played)
            out << (p.startsWith(cdDirectory()) ? QStringLiteral("cd/") + p.mid(cdDirectory().size()) : p);
        return out;
    }
    void forget()
    {
        player.played.clear();
        dialogs.messages.clear();
    }
};

// The test board. Words, each marked from its first letter to its last:
//   cat right (0,0)-(0,2)       sun left (0,5)-(0,3)      cow down (0,0)-(2,0)
//   owl up (7,7)-(5,7)          ant down right (1,1)-(3,3) bee up right (7,0)-(5,2)
//   hen down left (2,6)-(4,4)   fig up left (6,5)-(4,3)
inline const QStringList kBoard = {
    QStringLiteral("catnusxx"), //
    QStringLiteral("oaxxxxxx"), //
    QStringLiteral("wxnxxxhx"), //
    QStringLiteral("xxxtxexx"), //
    QStringLiteral("xxxgnxxx"), //
    QStringLiteral("xxexixxl"), //
    QStringLiteral("xexxxfxw"), //
    QStringLiteral("bxxxxxxo"), //
};

// WordIDs 1 to 8 in this order; "Owl" is stored with a capital.
inline const QList<testbed::Word> kWords = {
    {QStringLiteral("cat"), QStringLiteral("chat")}, {QStringLiteral("sun"), QStringLiteral("soleil")},
    {QStringLiteral("cow"), QStringLiteral("vache")}, {QStringLiteral("Owl"), QStringLiteral("hibou")},
    {QStringLiteral("ant"), QStringLiteral("fourmi")}, {QStringLiteral("bee"), QStringLiteral("abeille")},
    {QStringLiteral("hen"), QStringLiteral("poule")}, {QStringLiteral("fig"), QStringLiteral("figue")},
};

} // namespace searchtest
