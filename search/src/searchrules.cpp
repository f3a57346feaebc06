#include "searchrules.h"

#include <algorithm>
#include <cstdlib>

namespace search {

int rowHeightTwips(int gridHeightTwips, int rows)
{
    if (rows <= 0)
        return 0;
    return gridHeightTwips / rows + 1;
}

QString readSelection(int startRow, int startColumn, int endRow, int endColumn,
                      const std::function<QString(int row, int column)> &cellText)
{
    const int dc = std::abs(endColumn - startColumn);
    const int dr = std::abs(endRow - startRow);
    QString word;
    if (dc == 0) {
        const bool down = startRow < endRow;
        for (int row = std::min(startRow, endRow); row <= std::max(startRow, endRow); ++row) {
            const QString text = cellText(row, startColumn);
            word = down ? word + text : text + word;
        }
    } else if (dr == 0) {
        const bool right = startColumn < endColumn;
        for (int column = std::min(startColumn, endColumn); column <= std::max(startColumn, endColumn); ++column) {
            const QString text = cellText(startRow, column);
            word = right ? word + text : text + word;
        }
    } else if (dc == dr) {
        const int rowStep = endRow > startRow ? 1 : -1;
        const int columnStep = endColumn > startColumn ? 1 : -1;
        int row = startRow, column = startColumn;
        do {
            word += cellText(row, column);
            row += rowStep;
            column += columnStep;
        } while (row != endRow);
        word += cellText(endRow, endColumn);
    }
    return word;
}

QString lookupQuery(const QString &wordTable, const QString &wordField)
{
    if (wordField.toLower() == QLatin1String("word")) {
        // The table name is the program's own ("Default" is a keyword in SQL).
        return QStringLiteral("select Word, ID from \"%1\" where %2 = ?;").arg(wordTable, wordField);
    }
    return QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;");
}

QString wordListQuery(const QString &wordField, const QString &wordTable)
{
    return QStringLiteral("select ") + wordField + QStringLiteral(" as word, WordID as ID from ") + wordTable +
           QStringLiteral(" where category <> 'Letter' and ") + wordField + QStringLiteral(" is not null order by ") +
           wordField + QLatin1Char(';');
}

bool SearchGame::choose(int row, int column)
{
    if (startColumn == -1 || endColumn != -1) {
        endColumn = endRow = -1;
        startColumn = column;
        startRow = row;
        return false;
    }
    endColumn = column;
    endRow = row;
    return true;
}

void SearchGame::clearSelection() { startColumn = startRow = endColumn = endRow = -1; }

Verdict SearchGame::judge() const
{
    if (m_currentWord.size() < 3)
        return Verdict::TooShort;
    if (m_wordsFound.contains(QLatin1Char(' ') + m_currentWord + QLatin1Char(' ')))
        return Verdict::AlreadyFound;
    return Verdict::LookUp;
}

void SearchGame::accept()
{
    m_wordsFound += QLatin1Char(' ') + m_currentWord + QLatin1Char(' ');
    ++m_playerScore;
}

void SearchGame::newRound()
{
    m_playerScore = 0;
    m_wordsFound.clear();
}

} // namespace search
