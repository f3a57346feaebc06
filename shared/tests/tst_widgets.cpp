// The keyboard on the frame's acting controls: a key held down acts once.
#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"
#include "widgets/window.h"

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
    void backgroundPicture_data();
    void backgroundPicture();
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

void TestWidgets::backgroundPicture_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<bool>("readable");
    QTest::newRow("the frame's door") << ":/frame/door.png" << true;
    QTest::newRow("missing") << ":/frame/no-such-picture.png" << false;
}

// The window paints the picture, tiled, or the fallback colour.
void TestWidgets::backgroundPicture()
{
    QFETCH(QString, resource);
    QFETCH(bool, readable);
    const QImage expected(resource);
    QCOMPARE(!expected.isNull(), readable);
    QWidget window;
    tarrow::BackgroundPicture picture(resource);
    picture.applyTo(&window, QColor(74, 30, 20));
    QVERIFY(window.autoFillBackground());
    const QBrush brush = window.palette().brush(QPalette::Window);
    if (readable) {
        QCOMPARE(brush.style(), Qt::TexturePattern);
        QCOMPARE(brush.texture().toImage().convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
    } else {
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), QColor(74, 30, 20));
    }
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
