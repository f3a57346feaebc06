#include "game/wordlookup.h"

namespace tarrow {

// The side is the program's: making a look-up leaves it alone.
WordLookup::WordLookup(QString &languageSide)
    : m_languageSide(&languageSide), m_wordTable(QStringLiteral("Default")), m_wordField(QStringLiteral("Word")),
      m_letterTable(QStringLiteral("HomeLetters"))
{
}

void WordLookup::reset()
{
    m_wordTable = QStringLiteral("Default");
    m_wordField = QStringLiteral("Word");
    m_letterTable = QStringLiteral("HomeLetters");
    *m_languageSide = QStringLiteral("home");
}

bool WordLookup::startupForms() const { return m_wordField.toLower() == QLatin1String("word"); }

// The names put into these queries are the program's own, never the player's:
// the player's word is always the bound "?".
QString WordLookup::lookupQuery() const
{
    if (startupForms()) {
        // Quoted: "Default" is a keyword in SQL.
        return QStringLiteral("select Word, ID from \"%1\" where %2 = ?;").arg(m_wordTable, m_wordField);
    }
    return QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;");
}

QString WordLookup::listQuery() const
{
    if (startupForms())
        return QStringLiteral("select word,id from \"default\" order by word;");
    return QStringLiteral("select targetword as word, wordid as id from words where (targetword is not null) and "
                          "category <> 'Letter' order by targetword;");
}

QString WordLookup::sideWordListQuery() const
{
    return QStringLiteral("select %1 as word, WordID as ID from %2 where category <> 'Letter' and %1 is not null "
                          "order by %1;")
        .arg(m_wordField, m_wordTable);
}

void WordLookup::chooseSide(int index)
{
    // Whichever option: the recordings follow the target language from now on.
    Q_UNUSED(index);
    *m_languageSide = QStringLiteral("target");
}

void WordLookup::returnFromAuthoring(bool targetChosen)
{
    m_wordField = targetChosen ? QStringLiteral("targetword") : QStringLiteral("homeword");
    m_letterTable = targetChosen ? QStringLiteral("TargetLetters") : QStringLiteral("HomeLetters");
    m_wordTable = QStringLiteral("words");
}

} // namespace tarrow
