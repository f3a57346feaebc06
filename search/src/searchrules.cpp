/*
 * Implements the window-free Word Search rules: helpers for row height and for reading a word
 * along a line of cells, plus SearchRules, whose selection holds a start and an end cell, each -1
 * until chosen. The expected order is two calls to choose, then readSelectedWord, judge and, when
 * the word stands, accept.
 */
#include "searchrules.h"

#include <algorithm>
#include <cstdlib>

namespace search {

int rowHeightTwips(int gridHeightTwips, int rows)
{
    if (rows <= 0)
        return 0;
    // Example: 3270 / 8 = 408 in integer division, plus 1 gives 409, so eight rows span 3272
    // twips.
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
            // Cells are read top to bottom either way; going up, each text is put in front, so a
            // start at row 5 and an end at row 2 reads rows 2 to 5 but spells them 5, 4, 3, 2.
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

SearchRules::SearchRules(QString &languageSide) : m_lookup(languageSide) { m_cells.fill(QString()); }

void SearchRules::rollLetters()
{
    m_letters.deal(m_cells);
    clearSelection();
}

bool SearchRules::choose(int row, int column)
{
    // A choice with nothing started, or one after a finished selection, begins a new selection.
    if (m_startColumn == -1 || m_endColumn != -1) {
        m_endColumn = m_endRow = -1;
        m_startColumn = column;
        m_startRow = row;
        return false;
    }
    m_endColumn = column;
    m_endRow = row;
    return true;
}

void SearchRules::clearSelection() { m_startColumn = m_startRow = m_endColumn = m_endRow = -1; }

void SearchRules::readSelectedWord(const std::function<void(int row, int column)> &visit)
{
    m_currentWord = readSelection(m_startRow, m_startColumn, m_endRow, m_endColumn, [&](int row, int column) {
        if (visit)
            visit(row, column);
        // A selection reaches no cell off the grid; were it to, it reads nothing there.
        if (row < 0 || row >= kGridRows || column < 0 || column >= kGridColumns)
            return QString();
        return cell(row, column);
    });
}

Verdict SearchRules::judge() const
{
    if (m_currentWord.size() < 3)
        return Verdict::TooShort;
    // The blanks stop a word matching inside a longer one: "cat" is not found in " cats ".
    if (m_wordsFound.contains(QLatin1Char(' ') + m_currentWord + QLatin1Char(' ')))
        return Verdict::AlreadyFound;
    return Verdict::LookUp;
}

void SearchRules::accept()
{
    m_wordsFound += QLatin1Char(' ') + m_currentWord + QLatin1Char(' ');
    ++m_playerScore;
}

void SearchRules::newRound()
{
    m_playerScore = 0;
    m_wordsFound.clear();
}

} // namespace search
