// Clicks and keys that the window system delivers while a sound plays wait
// until playsound returns, and are handled then, not lost. The events go in
// through the window system's own queue, as a real mouse and keyboard do.
#include "frame.h"
#include "sound.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtEndian>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include <cmath>

namespace {

// A mono 16-bit tone.
void writeTone(const QString &path, double seconds)
{
    const int rate = 22050;
    const int frames = int(rate * seconds);
    QByteArray data;
    data.resize(frames * 2);
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    QByteArray header("RIFF");
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    u32(quint32(36 + data.size()));
    header.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    header.append("data");
    u32(quint32(data.size()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header + data);
}

} // namespace

class TestSoundInput : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_tone;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_tone = m_dir.filePath(QStringLiteral("tone"));
        writeTone(m_tone + QStringLiteral(".wav"), 0.5);
        if (QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("no audio output: playsound returns at once, so nothing can arrive while it plays");
    }

    void inputWaitsForTheSound()
    {
        QWidget window;
        window.resize(240, 120);
        auto *button = new QPushButton(QStringLiteral("Pick"), &window);
        button->setGeometry(10, 10, 100, 40);
        button->setFocusPolicy(Qt::NoFocus); // the key goes to the entry box
        auto *entry = new QLineEdit(&window);
        entry->setGeometry(10, 60, 200, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        entry->setFocus();
        QTRY_VERIFY(entry->hasFocus());

        QElapsedTimer clock;
        qint64 clickedAt = -1;
        qint64 sentAt = -1;
        connect(button, &QPushButton::clicked, this, [&] { clickedAt = clock.elapsed(); });

        QWindow *handle = window.windowHandle();
        const QPointF local = button->geometry().center();
        const QPointF global = window.mapToGlobal(local.toPoint());
        QTimer::singleShot(100, this, [&] {
            using WSI = QWindowSystemInterface;
            WSI::handleMouseEvent<WSI::AsynchronousDelivery>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                             QEvent::MouseButtonPress);
            WSI::handleMouseEvent<WSI::AsynchronousDelivery>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                             QEvent::MouseButtonRelease);
            WSI::handleKeyEvent<WSI::AsynchronousDelivery>(handle, QEvent::KeyPress, Qt::Key_E, Qt::NoModifier,
                                                           QStringLiteral("e"));
            WSI::handleKeyEvent<WSI::AsynchronousDelivery>(handle, QEvent::KeyRelease, Qt::Key_E, Qt::NoModifier,
                                                           QStringLiteral("e"));
            sentAt = clock.elapsed();
        });

        clock.start();
        tarrow::playsound(m_tone);
        const qint64 returnedAt = clock.elapsed();
        if (sentAt < 0)
            QSKIP("the sound could not be played here, so nothing arrived while it played");

        // Nothing was handled while the sound played...
        QCOMPARE(clickedAt, qint64(-1));
        QCOMPARE(entry->text(), QString());
        // ...and everything is handled once it has ended.
        QTRY_VERIFY(clickedAt >= returnedAt);
        QTRY_COMPARE(entry->text(), QStringLiteral("e"));
    }
};

QTEST_MAIN(TestSoundInput)
#include "tst_soundinput.moc"
