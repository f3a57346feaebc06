#pragma once
// A Wordweave test bed: the frame's bed (temp current folder, CD directory
// file, recording player, scripted boxes and draws) with the real window.
#include "testbed.h"
#include "widgets/lettergrid.h"
#include "wordweave.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace wwtest {

// The draws that deal these sixteen cells (row by row) from a table.
inline QList<double> drawsFor(const QStringList &table, const QStringList &cells)
{
    QList<double> draws;
    for (const QString &cell : cells) {
        const qsizetype k = table.indexOf(cell);
        if (k < 0)
            qFatal("%s is not in the table", qPrintable(cell));
        draws << (table.size() > 1 ? double(k) / double(table.size() - 1) : 0.0);
    }
    return draws;
}

// Sixteen cells from a text of letters separated by blanks.
inline QStringList grid(const char *cells) { return QString::fromUtf8(cells).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Letters a to z, and a grid that holds c a t s d o g e x y z q r u n p.
inline QStringList latin() { return testbed::latinLetters(); }
inline QStringList standardGrid() { return grid("c a t s d o g e x y z q r u n p"); }

class Bed : public testbed::GameBed<wordweave::Wordweave> {
public:
    Bed() : GameBed(QStringLiteral("Image3"))
    {
        testbed::writeFile(path(QStringLiteral("Wordweave.ini")),
                           "Target Language,FR\nWords found,Words found\nAuthoring title,Authoring\n"
                           "Password string,Type the password\nUnknown word,Add this word?\n");
    }
    void deal(const QStringList &table, const QStringList &cells)
    {
        for (double r : drawsFor(table, cells))
            draws({r});
    }

    // Starts the game with the deal of these cells.
    wordweave::Wordweave &start(const QStringList &table = latin(), const QStringList &cells = standardGrid())
    {
        deal(table, cells);
        window = std::make_unique<wordweave::Wordweave>();
        window->StartWordweave();
        return *window;
    }

    QString text(const QString &name) const { return label(name)->text(); }
    QLineEdit *entry() const { return control<QLineEdit>(QStringLiteral("txtEnter")); }
    QString found() const { return control<QPlainTextEdit>(QStringLiteral("txtWordsFound"))->toPlainText(); }
    bool shown(const QString &name) const { return control<QWidget>(name)->isVisibleTo(window.get()); }

    // Types text into the entry box, then presses Enter.
    void submit(const QString &text)
    {
        entry()->clear();
        QTest::keyClicks(entry(), text);
        QTest::keyClick(entry(), Qt::Key_Return);
    }
    QStringList cells() const
    {
        QStringList all;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                all << grid()->cellText(r, c);
        return all;
    }
    QString wordSound(const QString &folder, const QString &word, int id) const
    {
        return cdDirectory() + folder + QLatin1Char('/') + word.left(1) + QLatin1Char('/') + QString::number(id) +
               QLatin1String(".wav");
    }
    QString letterSound(const QString &letter) const { return cdDirectory() + QLatin1String("letters/") + letter + QLatin1String(".wav"); }
    QString userPath() const { return path(QStringLiteral("User.mdb")); }
};

// The words of a user dictionary file, in order.
inline QStringList userWords(const QString &path)
{
    QStringList words;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "select HomeWord from UserWords order by rowid", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            words << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    } else {
        words << QStringLiteral("<no table>");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return words;
}

} // namespace wwtest
