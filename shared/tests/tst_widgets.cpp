// The keyboard on the frame's acting controls: a key held down acts once.
#include "widgets/clickablepicture.h"
#include "widgets/dialogs.h"
#include "widgets/lettergrid.h"
#include "widgets/pictures.h"
#include "widgets/window.h"
#include "testbed.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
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
    void namedFontIsTheFaceAsked_data();
    void namedFontIsTheFaceAsked();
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

// Each key, its repeats flagged by Qt or sent as X11 sends them (a release
// and a press at one time stamp) without the flag.
void keyData()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("flagged");
    for (const bool flagged : {true, false}) {
        const char *how = flagged ? "flagged" : "x11 pairs";
        QTest::addRow("space, %s", how) << int(Qt::Key_Space) << flagged;
        QTest::addRow("return, %s", how) << int(Qt::Key_Return) << flagged;
        QTest::addRow("enter, %s", how) << int(Qt::Key_Enter) << flagged;
    }
}
} // namespace

void TestWidgets::heldKeyClicksPictureOnce_data() { keyData(); }

void TestWidgets::heldKeyClicksPictureOnce()
{
    QFETCH(int, key);
    QFETCH(bool, flagged);
    tarrow::ClickablePicture picture;
    QSignalSpy clicked(&picture, &tarrow::ClickablePicture::clicked);
    quint64 clock = 1000;
    testbed::pressKey(&picture, Qt::Key(key), false, clock);
    testbed::repeatKey(&picture, Qt::Key(key), flagged, clock);
    testbed::repeatKey(&picture, Qt::Key(key), flagged, clock);
    QCOMPARE(clicked.size(), 1);
    // Let go and press again: a second click.
    testbed::pressAgain(&picture, Qt::Key(key), clock);
    QCOMPARE(clicked.size(), 2);
    press(&picture, Qt::Key(key), false);
    QCOMPARE(clicked.size(), 3);
}

void TestWidgets::heldKeyChoosesCellOnce_data() { keyData(); }

void TestWidgets::heldKeyChoosesCellOnce()
{
    QFETCH(int, key);
    QFETCH(bool, flagged);
    tarrow::LetterGrid grid;
    grid.setRows(2);
    grid.setColumns(3);
    QSignalSpy chosen(&grid, &tarrow::LetterGrid::cellChosen);
    quint64 clock = 1000;
    testbed::pressKey(&grid, Qt::Key(key), false, clock);
    testbed::repeatKey(&grid, Qt::Key(key), flagged, clock);
    QCOMPARE(chosen.size(), 1);
    // The arrows still repeat: a held Right walks along the row.
    testbed::pressAgain(&grid, Qt::Key_Right, clock);
    testbed::repeatKey(&grid, Qt::Key_Right, flagged, clock);
    QCOMPARE(grid.currentColumn(), 2);
    testbed::pressAgain(&grid, Qt::Key(key), clock);
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.last(), (QVariantList{0, 2}));
}

void TestWidgets::namedFontIsTheFaceAsked_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Arial") << "Arial" << false;
    QTest::newRow("Arial bold") << "Arial" << true;
    QTest::newRow("Times New Roman") << "Times New Roman" << false;
    QTest::newRow("DejaVu Sans") << "DejaVu Sans" << false;
    QTest::newRow("a face nobody has") << "Tarrow No Such Face" << false;
}

// A window's named face is drawn in the face the machine gives for that name,
// whether it names a stand-in itself or leaves the choice to the machine.
void TestWidgets::namedFontIsTheFaceAsked()
{
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFont plain(family);
    plain.setPointSizeF(14.25);
    plain.setBold(bold);
    const QFont named = tarrow::namedFont(family, 14.25, bold);
    QCOMPARE(QFontInfo(named).family(), QFontInfo(plain).family());
    QCOMPARE(QFontInfo(named).bold(), QFontInfo(plain).bold());
    QCOMPARE(QFontInfo(named).pointSizeF(), QFontInfo(plain).pointSizeF());
}

void TestWidgets::backgroundPicture_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("made"); // a picture the test writes, of this kind
    QTest::addColumn<bool>("readable");
    QTest::newRow("the frame's door") << ":/frame/door.png" << QString() << true;
    QTest::newRow("missing") << ":/frame/no-such-picture.png" << QString() << false;
    QTest::newRow("opaque") << "opaque.png" << "opaque" << true;
    QTest::newRow("palette") << "palette.png" << "palette" << true;
    QTest::newRow("half-transparent") << "glass.png" << "glass" << true;
    QTest::newRow("not a picture") << "words.png" << "text" << false;
    // The form the games keep their start pictures in.
    QTest::newRow("rgb32") << "opaque.rgb32" << "rgb32" << true;
    QTest::newRow("rgb32 from a palette") << "palette.rgb32" << "rgb32 palette" << true;
    QTest::newRow("rgb32 cut short") << "short.rgb32" << "rgb32 cut" << false;
    QTest::newRow("rgb32 of a see-through picture") << "glass.rgb32" << "rgb32 glass" << false;
    QTest::newRow("rgb32 that is a PNG") << "png.rgb32" << "opaque" << false;
}

// The window paints the picture, tiled, with the colours and transparency it
// has, or the fallback colour.
void TestWidgets::backgroundPicture()
{
    QFETCH(QString, resource);
    QFETCH(QString, made);
    QFETCH(bool, readable);
    QTemporaryDir dir;
    QImage expected; // what the window must show
    if (made.isEmpty()) {
        expected = QImage(resource);
    } else {
        resource = dir.filePath(resource);
        const bool glass = made.endsWith("glass");
        QImage image(23, 17, glass ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba(x * 11, y * 15, (x * y) % 256, glass ? (x * 37 + y) % 256 : 255));
        if (made.endsWith("palette"))
            image = image.convertToFormat(QImage::Format_Indexed8);
        QFile file(resource);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (made.startsWith("rgb32")) {
            QByteArray bytes = tarrow::rgb32Picture(image);
            QCOMPARE(bytes.isEmpty(), glass);
            if (made == "rgb32 cut")
                bytes.chop(4);
            file.write(bytes);
        } else if (made == "text") {
            file.write("no picture here");
        } else {
            QVERIFY(image.save(&file, "PNG"));
        }
        if (readable)
            expected = image;
    }
    QCOMPARE(!expected.isNull(), readable);
    QWidget window;
    tarrow::setBackgroundPicture(&window, resource, QColor(74, 30, 20));
    QVERIFY(window.autoFillBackground());
    const QBrush brush = window.palette().brush(QPalette::Window);
    if (readable) {
        QCOMPARE(brush.style(), Qt::TexturePattern);
        // As the screen draws them: premultiplied, which rounds faint colours.
        QCOMPARE(brush.textureImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 expected.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    } else {
        QCOMPARE(brush.style(), Qt::SolidPattern);
        QCOMPARE(brush.color(), QColor(74, 30, 20));
    }
}

void TestWidgets::heldKeyDoesNotAnswerABox_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("flagged");
    for (const bool flagged : {true, false}) {
        const char *how = flagged ? "flagged" : "x11 pairs";
        QTest::addRow("message, return, %s", how) << false << int(Qt::Key_Return) << flagged;
        QTest::addRow("message, enter, %s", how) << false << int(Qt::Key_Enter) << flagged;
        QTest::addRow("message, escape, %s", how) << false << int(Qt::Key_Escape) << flagged;
        QTest::addRow("input, return, %s", how) << true << int(Qt::Key_Return) << flagged;
        QTest::addRow("input, escape, %s", how) << true << int(Qt::Key_Escape) << flagged;
    }
}

// The repeats of a key held down since before a box came up do not answer
// it; a fresh press of the key does. The real boxes, not scripted ones.
void TestWidgets::heldKeyDoesNotAnswerABox()
{
    QFETCH(bool, input);
    QFETCH(int, key);
    QFETCH(bool, flagged);
    tarrow::setDialogs(nullptr);
    bool openAfterRepeats = false;
    bool answered = false;
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
        if (input)
            QTest::keyClicks(focus, QStringLiteral("quill"));
        // The key was pressed before the box came up, and is held on.
        quint64 clock = 5000;
        for (int repeat = 0; repeat < 5; ++repeat)
            testbed::repeatKey(focus, Qt::Key(key), flagged, clock);
        QCoreApplication::processEvents();
        openAfterRepeats = box->isVisible();
        testbed::pressAgain(focus, Qt::Key(key), clock);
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
