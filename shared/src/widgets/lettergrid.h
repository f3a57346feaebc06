#pragma once
// A small grid of text cells for the letter boards. It has a current cell
// that the program moves freely while it fills or reads the board; only the
// player's choice of a cell (a mouse click, or Enter/Space on the current
// cell) raises cellChosen. Screen readers see it as a table of its cells,
// each named by its letter (widgets/accessible.h). A board is white with
// black letters and grey lines.
#include <QString>
#include <QVector>
#include <QWidget>

namespace tarrow {

class LetterGrid : public QWidget {
    Q_OBJECT
public:
    explicit LetterGrid(QWidget *parent = nullptr);

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // Cells keep their text where they stay inside the new size; new cells are empty.
    void setRows(int rows);
    void setColumns(int columns);

    int currentRow() const { return m_row; }
    int currentColumn() const { return m_column; }
    // Program moves: never raise cellChosen.
    void setCurrentCell(int row, int column);

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    // The current cell's text.
    QString text() const { return cellText(m_row, m_column); }
    void setText(const QString &text) { setCellText(m_row, m_column, text); }

    // Sizes in pixels; 0 until set.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    int rowHeight(int row) const;
    void setRowHeight(int row, int height);
    Qt::Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // A board of equal cells: every column `width` wide with its text
    // centred, every row `height` high.
    void setCellSize(int width, int height);

    // Where a cell lies in the widget (empty for a cell outside the grid).
    QRect cellRect(int row, int column) const;
    // The cell under a point, or false.
    bool cellAt(const QPoint &point, int *row, int *column) const;

signals:
    // The player chose the cell, which is now the current cell.
    void cellChosen(int row, int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int index(int row, int column) const { return row * m_columns + column; }
    bool valid(int row, int column) const { return row >= 0 && row < m_rows && column >= 0 && column < m_columns; }
    void reshape(int rows, int columns);

    int m_rows = 0;
    int m_columns = 0;
    int m_row = 0;
    int m_column = 0;
    QVector<QString> m_text;
    QVector<int> m_widths;
    QVector<int> m_heights;
    QVector<Qt::Alignment> m_alignments;
    int m_pressedRow = -1;
    int m_pressedColumn = -1;
};

} // namespace tarrow
