// SPDX-License-Identifier: MIT
// The window natively on a Wayland compositor (started by weston_session.sh): a maximize
// request, as the title bar's button would make it, neither ends the program nor stretches it.
#include "FormFixture.h"

#include <QGuiApplication>
#include <QWindow>

class TestWayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("needs the wayland platform");
        FormFixture::initializePlatform();
    }
    void maximizeRequest_data();
    void maximizeRequest();
};

void TestWayland::maximizeRequest_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("maximized") << int(Qt::WindowMaximized);
    QTest::newRow("fullscreen") << int(Qt::WindowFullScreen);
}

void TestWayland::maximizeRequest()
{
    QFETCH(int, state);
    FormFixture form;
    QVERIFY(QTest::qWaitForWindowExposed(form.form.get()));
    const QSize size = form->size();
    form->windowHandle()->setWindowStates(Qt::WindowStates(state));
    QTest::qWait(500);
    // Still connected: a protocol error would have ended the process already. Where the
    // compositor granted the state, the window has put itself back.
    QCOMPARE(form->size(), size);
    QVERIFY(form->isVisible());
    QVERIFY2(!(form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)),
             qPrintable(QString::number(int(form->windowState()))));
    form->windowHandle()->setWindowStates(Qt::WindowNoState);
    QTest::qWait(200);
    QCOMPARE(form->size(), size);
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
