// Clicks and keys that the window system delivers while a sound plays wait
// until playsound returns, and are handled then, not lost. The events go in
// through the window system's own queue, as a real mouse and keyboard do.
#include "frame.h"
#include "sound/sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

#include "soundserver.h"
#include "wavefile.h"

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
        QFile wave(m_tone + QStringLiteral(".wav"));
        QVERIFY(wave.open(QIODevice::WriteOnly));
        wave.write(wavetest::makeWave(0.5));
        wave.close();
        // Without a server playsound returns at once, so nothing can arrive while it plays.
        SOUNDTEST_REQUIRE_SERVER();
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
        QVERIFY2(sentAt >= 0, "the sound ended within 100 ms: it was not played");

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
