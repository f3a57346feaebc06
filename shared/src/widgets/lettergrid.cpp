/*
 * A grid of text cells kept in one row-major vector, with the width, alignment and height of each
 * column and row in parallel vectors. reshape is the only place where the sizes change. The
 * current cell is kept inside the grid, and every change is repainted and reported to screen
 * readers. A press and release on the same cell, or Enter or Space, raises cellChosen.
 */
#include "widgets/lettergrid.h"

#include "widgets/accessible.h"
#include "widgets/heldkey.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace tarrow {

namespace {
// The sizes given to columns and rows that reshape adds.
constexpr int kDefaultWidth = 32;
constexpr int kDefaultHeight = 24;

// Tells a screen reader that cell index of grid changed (its letter, or the focus).
void tellReader(LetterGrid *grid, QAccessible::Event what, int index)
{
    // Skips building the event when no screen reader is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(grid, what);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}
} // namespace

LetterGrid::LetterGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Set because paintEvent fills the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installFrameAccessibility();
    watchHeldKeys();
    // Every board is white with black letters and grey lines, whatever the desktop's colours.
    QPalette board = palette();
    board.setColor(QPalette::Base, Qt::white);
    board.setColor(QPalette::Text, Qt::black);
    board.setColor(QPalette::Mid, QColor(128, 128, 128));
    setPalette(board);
}

void LetterGrid::reshape(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // Old text is copied before m_columns changes, because index() still uses the old width. For
    // example, going from 2×3 to 3×2 moves cell (1,1) from old index 4 to new index 3. Cells
    // outside the new size are dropped.
    QVector<QString> text(rows * columns);
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c)
            text[r * columns + c] = m_text[index(r, c)];
    m_text = std::move(text);
    // Existing columns and rows keep their sizes and alignment. New columns are 32 px wide and new
    // rows are 24 px high.
    m_widths.resize(columns, kDefaultWidth);
    m_alignments.resize(columns, Qt::AlignLeft | Qt::AlignVCenter);
    m_heights.resize(rows, kDefaultHeight);
    m_rows = rows;
    m_columns = columns;
    // An empty grid keeps the current cell at (0,0).
    m_row = std::clamp(m_row, 0, std::max(rows - 1, 0));
    m_column = std::clamp(m_column, 0, std::max(columns - 1, 0));
    update();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
        QAccessible::updateAccessibility(&event);
    }
}

void LetterGrid::setRows(int rows) { reshape(rows, m_columns); }
void LetterGrid::setColumns(int columns) { reshape(m_rows, columns); }

void LetterGrid::setCurrentCell(int row, int column)
{
    // Moving to the same cell does nothing: no repaint and no event for screen readers.
    if (!valid(row, column) || (row == m_row && column == m_column))
        return;
    m_row = row;
    m_column = column;
    // The whole widget is repainted because both the old and the new cell's focus frame change.
    update();
    if (hasFocus())
        tellReader(this, QAccessible::Focus, index(row, column));
}

QString LetterGrid::cellText(int row, int column) const
{
    return valid(row, column) ? m_text[index(row, column)] : QString();
}

void LetterGrid::setCellText(int row, int column, const QString &text)
{
    // Setting the same text again causes no repaint or screen reader event.
    if (!valid(row, column) || m_text[index(row, column)] == text)
        return;
    m_text[index(row, column)] = text;
    // Only this cell is repainted.
    update(cellRect(row, column));
    tellReader(this, QAccessible::NameChanged, index(row, column));
}

int LetterGrid::columnWidth(int column) const
{
    return column >= 0 && column < m_columns ? m_widths[column] : 0;
}

void LetterGrid::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_columns) {
        // Negative sizes become 0.
        m_widths[column] = std::max(width, 0);
        update();
    }
}

int LetterGrid::rowHeight(int row) const { return row >= 0 && row < m_rows ? m_heights[row] : 0; }

void LetterGrid::setRowHeight(int row, int height)
{
    if (row >= 0 && row < m_rows) {
        m_heights[row] = std::max(height, 0);
        update();
    }
}

Qt::Alignment LetterGrid::columnAlignment(int column) const
{
    return column >= 0 && column < m_columns ? m_alignments[column] : Qt::Alignment();
}

void LetterGrid::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column >= 0 && column < m_columns) {
        m_alignments[column] = alignment;
        update();
    }
}

void LetterGrid::setCellSize(int width, int height)
{
    for (int c = 0; c < m_columns; ++c) {
        setColumnWidth(c, width);
        setColumnAlignment(c, Qt::AlignCenter);
    }
    for (int r = 0; r < m_rows; ++r)
        setRowHeight(r, height);
}

QRect LetterGrid::cellRect(int row, int column) const
{
    if (!valid(row, column))
        return QRect();
    int x = 0, y = 0;
    // A cell's position is the sum of the sizes before it. With widths 32, 32 and 40, column 2
    // starts at x = 64.
    for (int c = 0; c < column; ++c)
        x += m_widths[c];
    for (int r = 0; r < row; ++r)
        y += m_heights[r];
    return QRect(x, y, m_widths[column], m_heights[row]);
}

bool LetterGrid::cellAt(const QPoint &point, int *row, int *column) const
{
    if (point.x() < 0 || point.y() < 0)
        return false;
    int c = 0, x = 0;
    // The loop walks past every column that ends at or before the point. With widths 32 and 32, x
    // = 40 stops at c = 1.
    while (c < m_columns && point.x() >= x + m_widths[c])
        x += m_widths[c++];
    int r = 0, y = 0;
    while (r < m_rows && point.y() >= y + m_heights[r])
        y += m_heights[r++];
    // A point past the last column or row returns false and leaves *row and *column untouched.
    if (r >= m_rows || c >= m_columns)
        return false;
    *row = r;
    *column = c;
    return true;
}

void LetterGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    p.setFont(font());
    const QColor line = palette().mid().color();
    int y = 0;
    for (int r = 0; r < m_rows; ++r) {
        int x = 0;
        for (int c = 0; c < m_columns; ++c) {
            const QRect cell(x, y, m_widths[c], m_heights[r]);
            p.setPen(palette().text().color());
            // The text is inset 2 px on the left and right.
            p.drawText(cell.adjusted(2, 0, -2, 0), int(m_alignments[c]), m_text[index(r, c)]);
            p.setPen(line);
            // Each cell draws only its right and bottom lines, so the grid's top and left edges
            // have no line.
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            if (r == m_row && c == m_column && hasFocus()) {
                p.setPen(QPen(palette().text().color(), 1, Qt::DotLine));
                p.drawRect(cell.adjusted(1, 1, -2, -2));
            }
            x += m_widths[c];
        }
        y += m_heights[r];
    }
}

void LetterGrid::mousePressEvent(QMouseEvent *event)
{
    // Each press clears the pending cell, so a press with another button cancels a click in
    // progress.
    m_pressedRow = m_pressedColumn = -1;
    if (event->button() != Qt::LeftButton)
        return;
    int r, c;
    if (cellAt(event->position().toPoint(), &r, &c)) {
        m_pressedRow = r;
        m_pressedColumn = c;
        setCurrentCell(r, c);
    }
}

void LetterGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressedRow = m_pressedRow, pressedColumn = m_pressedColumn;
    // The pending cell is cleared before any return, so a release never counts twice.
    m_pressedRow = m_pressedColumn = -1;
    if (event->button() != Qt::LeftButton || pressedRow < 0)
        return;
    int r, c;
    // A click is a press and a release on the same cell.
    if (cellAt(event->position().toPoint(), &r, &c) && r == pressedRow && c == pressedColumn)
        emit cellChosen(r, c);
}

void LetterGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_rows == 0 || m_columns == 0) {
        // With no cells there is nothing to move to, so every key goes to QWidget's handler.
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    // At an edge the clamped move lands on the same cell, which setCurrentCell ignores.
    case Qt::Key_Left: setCurrentCell(m_row, std::max(m_column - 1, 0)); break;
    case Qt::Key_Right: setCurrentCell(m_row, std::min(m_column + 1, m_columns - 1)); break;
    case Qt::Key_Up: setCurrentCell(std::max(m_row - 1, 0), m_column); break;
    case Qt::Key_Down: setCurrentCell(std::min(m_row + 1, m_rows - 1), m_column); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down chooses once; the arrows may repeat.
        if (!isHeldRepeat(event))
            emit cellChosen(m_row, m_column);
        break;
    // Other keys go to QWidget's handler, which ignores them so they reach the parent.
    default: QWidget::keyPressEvent(event); return;
    }
}

} // namespace tarrow
