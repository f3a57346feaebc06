/*
 * Gives screen readers an interface for each letter grid and clickable picture, built by a factory
 * that is installed once and picks by widget type. A grid becomes a table whose cells are made
 * lazily in cellAt, registered with Qt's accessibility registry, kept by id and deleted with the
 * table. A cell holds only its grid and position and reads its letter, geometry and focus from the
 * grid on each query, so it follows the grid as it changes. Pressing a cell or a picture through
 * the reader emits the same signal that a click does.
 */
#include "widgets/accessible.h"

#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tarrow {

namespace {

// Declared ahead because the table's cell-building members, defined after GridCell, need it.
class GridCell;

// The grid as a table; its cells are its children, row by row.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridTable(LetterGrid *grid) : QAccessibleWidget(grid, QAccessible::Table) {}
    ~GridTable() override;

    LetterGrid *grid() const { return static_cast<LetterGrid *>(widget()); }

    // Only the table interface is added here; every other type is answered by the widget's own
    // interface.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return grid()->rows() * grid()->columns(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = grid()->columns();
        // The columns test keeps the division below from dividing by zero.
        if (index < 0 || index >= childCount() || columns == 0)
            return nullptr;
        // Children run row by row: with 3 columns, index 7 is 7/3 = row 2 and 7%3 = column 1.
        return cellAt(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override;
    // x and y are screen coordinates and must be mapped into the grid first; a point over no cell
    // gives no child.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        int row, column;
        if (!grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y)), &row, &column))
            return nullptr;
        return cellAt(row, column);
    }
    // Only a grid that has focus reports a focused child, and that child is its current cell.
    QAccessibleInterface *focusChild() const override
    {
        if (!grid()->hasFocus())
            return nullptr;
        return cellAt(grid()->currentRow(), grid()->currentColumn());
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    // The table reports no selection and turns down every request to change one.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return grid()->columns(); }
    int rowCount() const override { return grid()->rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    // Cells by (row, column), made on first use; a cell outside a shrunk
    // grid stays registered but reports itself invalid.
    mutable QHash<QPair<int, int>, QAccessible::Id> m_cells;
};

// One cell: its letter is its name and its text; pressing it chooses it as
// a click would.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    // Holds only the grid and a position; the letter and geometry are read from the grid on each
    // query.
    GridCell(LetterGrid *grid, int row, int column) : m_grid(grid), m_row(row), m_column(column) {}

    // The position is checked against the grid's current size, so a cell past a shrunk grid is
    // invalid. So is a cell whose grid was destroyed, because the QPointer then reads null.
    bool isValid() const override { return m_grid && m_row < m_grid->rows() && m_column < m_grid->columns(); }
    // A cell has no QObject of its own; its object is the grid, reached through parent().
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    // Name and Value both give the cell's letter, and every other text kind is empty.
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return QString();
        return m_grid->cellText(m_row, m_column);
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // cellRect is in grid coordinates and is moved to screen coordinates, which readers
        // expect.
        const QRect cell = m_grid->cellRect(m_row, m_column);
        return QRect(m_grid->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.disabled = !m_grid->isEnabled();
        s.invisible = !m_grid->isVisible();
        // A cell is focused only when the grid has focus and the cell is the grid's current one.
        s.focused = m_grid->hasFocus() && m_grid->currentRow() == m_row && m_grid->currentColumn() == m_column;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        // A cell offers only the cell and action interfaces.
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The parent is the grid's cached GridTable, which is the object that indexOfChild compares
    // against.
    QAccessibleInterface *table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        // A disabled grid or an invalid cell offers no action at all.
        return isValid() && m_grid->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        // The cell is made current before cellChosen is emitted, so handlers of the signal already
        // see it as current.
        if (name == pressAction() && isValid() && m_grid->isEnabled()) {
            // The player's choice, as a click on the cell.
            m_grid->setCurrentCell(m_row, m_column);
            emit m_grid->cellChosen(m_row, m_column);
        }
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<LetterGrid> m_grid;
    int m_row;
    int m_column;
};

// The registry owns each cell that was registered, so the table deletes its cells by id when it
// goes.
GridTable::~GridTable()
{
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

// Each position gets one interface the first time it is asked for. After that the same object, and
// the same id, is returned.
QAccessibleInterface *GridTable::cellAt(int row, int column) const
{
    if (row < 0 || row >= grid()->rows() || column < 0 || column >= grid()->columns())
        return nullptr;
    const QPair<int, int> key(row, column);
    const auto found = m_cells.constFind(key);
    if (found != m_cells.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *cell = new GridCell(grid(), row, column);
    // Registering hands the cell to Qt's registry and gives back the id that is kept in m_cells.
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

// Reverses child(): row 2, column 1 in a 3-column grid gives 2*3+1 = 7. A cell of another table,
// or an invalid cell, gives -1.
int GridTable::indexOfChild(const QAccessibleInterface *child) const
{
    // tableCellInterface() is not const in Qt's API, so the cast is needed to call it on a const
    // child.
    const QAccessibleTableCellInterface *cell =
        child ? const_cast<QAccessibleInterface *>(child)->tableCellInterface() : nullptr;
    if (!cell || cell->table() != this || !child->isValid())
        return -1;
    return cell->rowIndex() * grid()->columns() + cell->columnIndex();
}

// A clickable picture is a button; its name says what the click does. One
// that nothing listens to only shows, as a graphic.
class PictureButton : public QAccessibleWidget {
public:
    explicit PictureButton(ClickablePicture *picture) : QAccessibleWidget(picture, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    ClickablePicture *picture() const { return static_cast<ClickablePicture *>(widget()); }
    // The role is worked out on every query, so a picture follows its listeners as they are
    // connected or disconnected.
    QAccessible::Role role() const override { return picture()->acts() ? QAccessible::Button : QAccessible::Graphic; }
    QStringList actionNames() const override
    {
        return picture()->acts() && picture()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString &name) override
    {
        // The press emits clicked() directly, so it has the same effect as a mouse click.
        if (name == pressAction() && picture()->acts() && picture()->isEnabled())
            emit picture()->clicked();
    }
};

// The class name is ignored and the match is made by qobject_cast. A null result leaves the object
// to Qt's other factories.
QAccessibleInterface *frameAccessible(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<LetterGrid *>(object))
        return new GridTable(grid);
    if (auto *picture = qobject_cast<ClickablePicture *>(object))
        return new PictureButton(picture);
    return nullptr;
}

} // namespace

void installFrameAccessibility()
{
    // A function-local static is initialised only once, so the factory is installed a single time
    // however many controls call this.
    static const bool installed = [] {
        QAccessible::installFactory(frameAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarrow
