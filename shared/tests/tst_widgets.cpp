// The keyboard on the frame's acting controls: a key held down acts once.
#include "widgets/clickablepicture.h"
#include "widgets/dialogs.h"
#include "widgets/lettergrid.h"
#include "widgets/window.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void heldKeyClicksPictureOnce_data();
    void heldKeyClicksPictureOnce();
    void heldKeyChoosesCellOnce_data();
    void heldKeyChoosesCellOnce();
    void heldKeyDoesNotAnswerABox_data();
    void heldKeyDoesNotAnswerABox();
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

void TestWidgets::heldKeyDoesNotAnswerABox_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("key");
    QTest::newRow("message, return") << false << int(Qt::Key_Return);
    QTest::newRow("message, enter") << false << int(Qt::Key_Enter);
    QTest::newRow("message, escape") << false << int(Qt::Key_Escape);
    QTest::newRow("input, return") << true << int(Qt::Key_Return);
    QTest::newRow("input, escape") << true << int(Qt::Key_Escape);
}

// The repeats of a key held down since before a box came up do not answer
// it; a fresh press of the key does. The real boxes, not scripted ones.
void TestWidgets::heldKeyDoesNotAnswerABox()
{
    QFETCH(bool, input);
    QFETCH(int, key);
    tarrow::setDialogs(nullptr);
    bool openAfterRepeats = false;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        if (input)
            QTest::keyClicks(focus, QStringLiteral("quill"));
        for (int repeat = 0; repeat < 5; ++repeat)
            press(focus, Qt::Key(key), true);
        QCoreApplication::processEvents();
        openAfterRepeats = box->isVisible();
        press(focus, Qt::Key(key), false);
        QCoreApplication::processEvents();
        answered = !box->isVisible();
    });
    // Should a step fail, the box is closed all the same.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    guard.start(5000);
    QString reply;
    if (input)
        reply = tarrow::dialogs().input(nullptr, QStringLiteral("Password"), QStringLiteral("Authoring"), true);
    else
        tarrow::dialogs().message(nullptr, QStringLiteral("Words must have 3 letters or more!"), QStringLiteral("WORDWEAVE"));
    QVERIFY(openAfterRepeats);
    QVERIFY(answered);
    if (input)
        QCOMPARE(reply, key == Qt::Key_Return ? QStringLiteral("quill") : QString());
    // Once the box is closed, the repeats go to the window as before.
    QLineEdit line;
    QSignalSpy returned(&line, &QLineEdit::returnPressed);
    press(&line, Qt::Key_Return, true);
    QCOMPARE(returned.size(), 1);
}

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
