// The keyboard on the frame's acting controls: a key held down acts once.
#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void heldKeyClicksPictureOnce_data();
    void heldKeyClicksPictureOnce();
    void heldKeyChoosesCellOnce_data();
    void heldKeyChoosesCellOnce();
};

namespace {
// A press as the window system sends it; repeat marks the presses of a key held down.
void press(QWidget *widget, Qt::Key key, bool repeat)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeat);
    QCoreApplication::sendEvent(widget, &event);
}

void keyData()
{
    QTest::addColumn<int>("key");
    QTest::newRow("space") << int(Qt::Key_Space);
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("enter") << int(Qt::Key_Enter);
}
} // namespace

void TestWidgets::heldKeyClicksPictureOnce_data() { keyData(); }

void TestWidgets::heldKeyClicksPictureOnce()
{
    QFETCH(int, key);
    tarrow::ClickablePicture picture;
    QSignalSpy clicked(&picture, &tarrow::ClickablePicture::clicked);
    press(&picture, Qt::Key(key), false);
    press(&picture, Qt::Key(key), true);
    press(&picture, Qt::Key(key), true);
    QCOMPARE(clicked.size(), 1);
    // Let go and press again: a second click.
    press(&picture, Qt::Key(key), false);
    QCOMPARE(clicked.size(), 2);
}

void TestWidgets::heldKeyChoosesCellOnce_data() { keyData(); }

void TestWidgets::heldKeyChoosesCellOnce()
{
    QFETCH(int, key);
    tarrow::LetterGrid grid;
    grid.setRows(2);
    grid.setColumns(3);
    QSignalSpy chosen(&grid, &tarrow::LetterGrid::cellChosen);
    press(&grid, Qt::Key(key), false);
    press(&grid, Qt::Key(key), true);
    QCOMPARE(chosen.size(), 1);
    // The arrows still repeat: a held Right walks along the row.
    press(&grid, Qt::Key_Right, false);
    press(&grid, Qt::Key_Right, true);
    QCOMPARE(grid.currentColumn(), 2);
    press(&grid, Qt::Key(key), false);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last(), (QVariantList{0, 2}));
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
