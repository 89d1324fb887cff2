// SPDX-License-Identifier: MIT
// The window among the desktop's own windows: which windowing system it starts on, the message
// boxes that belong to it, and its place on a screen too small for its stored one.
#include "BoxAnswerer.h"
#include "FormDriver.h"
#include "FormFixture.h"

#include "testing/ApproxStateTesting.h"

#include "app/Program.h"
#include "forms/DevicePixels.h"
#include "forms/ScreenPlace.h"
#include "forms/runtime/MessageBox.h"
#include "forms/Timer.h"

#include <QScreen>

namespace {
// Where the window's table puts the client area on the screen.
QRect storedPlace()
{
    const FormDescription& d = Form1Description();
    return QRect(Twips::toPixels(d.left), Twips::toPixels(d.top), Twips::toPixels(d.clientWidth),
                 Twips::toPixels(d.clientHeight));
}

// What a box showed while it was open.
struct BoxSeen {
    bool open = false;
    QWidget* parent = nullptr;
    bool modal = false;
    bool transientForForm = false;
    QRect frame;
    int titleBarWidth = 0;
    QString title;
};

// Looks at a box of the window form while it is open.
void lookAt(QMessageBox& box, const QWidget& form, BoxSeen& seen)
{
    seen.open = true;
    seen.parent = box.parentWidget();
    seen.modal = box.isModal();
    seen.transientForForm = box.windowHandle() && box.windowHandle()->transientParent() &&
                            box.windowHandle()->transientParent() == form.windowHandle();
    seen.frame = box.frameGeometry();
    seen.titleBarWidth = titleBarWidth(box);
    seen.title = box.windowTitle();
}

// Where a window of the given frame goes on a screen's available area at scale 1: where it is
// when it fits, otherwise moved by the least amount that brings it wholly inside (to the area's
// top-left corner along an axis where it is larger).
QRect fittedPlace(const QRect& frame, const QRect& available)
{
    return QRect(ScreenPlace::place(frame.topLeft(), frame.size(), QMargins(),
                                    {available, available, 1.0}),
                 frame.size());
}
} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FormFixture::initializePlatform(); }
    void platformChoice_data();
    void platformChoice();
    void boxesBelongToTheWindow_data();
    void boxesBelongToTheWindow();
    void fitted_data();
    void fitted();
    void placeOnThisScreen();
    void stretchedWindowIsPutBack();
};

void TestDesktop::platformChoice_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("chosen"); // empty: Qt's own choice
    QTest::newRow("X11 session") << QByteArray() << QByteArray(":0") << QByteArray()
                                 << QByteArray("x11") << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray("xcb");
    QTest::newRow("Wayland socket only, XWayland")
        << QByteArray() << QByteArray(":1") << QByteArray("wayland-1") << QByteArray()
        << QByteArray("xcb");
    QTest::newRow("Wayland session, XWayland") << QByteArray() << QByteArray(":0") << QByteArray()
                                               << QByteArray("wayland") << QByteArray("xcb");
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray("wayland");
    QTest::newRow("user chose wayland")
        << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray();
    QTest::newRow("user chose offscreen")
        << QByteArray("offscreen") << QByteArray() << QByteArray("wayland-0")
        << QByteArray("wayland") << QByteArray();
    QTest::newRow("no display at all")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void TestDesktop::platformChoice()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, chosen);
    QCOMPARE(Program::choosePlatform({platform, display, waylandDisplay, sessionType}), chosen);
}

void TestDesktop::boxesBelongToTheWindow_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("title");
    // Every box is titled with the program's title.
    const QString title = QString::fromUtf16(kProgramTitle);
    QTest::newRow("exit question") << QStringLiteral("exit") << title;
    QTest::newRow("end of the count") << QStringLiteral("count") << title;
    QTest::newRow("run-time error") << QStringLiteral("error") << title;
}

void TestDesktop::boxesBelongToTheWindow()
{
    QFETCH(QString, which);
    QFETCH(QString, title);
    FormFixture form;
    BoxSeen seen;
    BoxAnswerer answerer(QMessageBox::No,
                         [&seen, &form](QMessageBox& box) { lookAt(box, *form, seen); });
    if (which == QLatin1String("exit")) {
        click(form->Command3());
    } else if (which == QLatin1String("count")) {
        click(form->Command1());
        ApproxStateTesting::setCount(form->state(), 2147483647);
        tick(*form);
    } else {
        click(form->Command1());
        FaultInjection::arm(QStringLiteral("Picture2"), QStringLiteral("Cls"));
        tick(*form);
    }
    QVERIFY(seen.open);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.parent, form.form.get());
    QVERIFY(seen.modal);
    QVERIFY(seen.transientForForm);
    // Centred over the window (to the pixel that halving may lose).
    const QPoint offset = seen.frame.center() - form->frameGeometry().center();
    QVERIFY2(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    // As wide as a title bar needs for the whole title.
    QVERIFY2(seen.frame.width() >= seen.titleBarWidth,
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(seen.frame.width())
                            .arg(seen.titleBarWidth)));
    QVERIFY2(seen.frame.width() >= 240,
             qPrintable(QString::number(seen.frame.width())));
}

void TestDesktop::fitted_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("place");
    const QRect stored(333, 199, 417, 217);
    QTest::newRow("fits") << stored << QRect(0, 0, 1280, 1024) << QPoint(333, 199);
    QTest::newRow("fits exactly") << stored << QRect(0, 0, 750, 416) << QPoint(333, 199);
    QTest::newRow("panel at the top") << stored << QRect(0, 240, 1280, 784) << QPoint(333, 240);
    QTest::newRow("scale 3 on 1280x1024") << stored << QRect(0, 0, 427, 341) << QPoint(10, 124);
    QTest::newRow("400x300") << stored << QRect(0, 0, 400, 300) << QPoint(0, 83);
    QTest::newRow("smaller both ways") << stored << QRect(20, 10, 300, 200) << QPoint(20, 10);
    QTest::newRow("second screen") << stored << QRect(1280, 0, 640, 480) << QPoint(1280, 199);
}

void TestDesktop::fitted()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, place);
    QCOMPARE(fittedPlace(frame, available), QRect(place, frame.size()));
}

void TestDesktop::placeOnThisScreen()
{
    // Run on screens of several sizes and scales (see CMakeLists.txt): wherever the stored
    // place does not fit, the window is moved wholly onto the screen and its buttons are there.
    FormFixture form;
    const QRect available = form->screen()->availableGeometry();
    // The frame is fitted: the offscreen platform gives the window a small one.
    const QRect frame = form->frameGeometry();
    const QRect client = form->geometry();
    const QRect stored =
        storedPlace().adjusted(frame.left() - client.left(), frame.top() - client.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
    QCOMPARE(frame, fittedPlace(stored, available));
    QVERIFY(available.contains(form->geometry().topLeft()));
    // In the screen's device pixels the window and its frame are on it, wholly along each axis
    // on which the screen is large enough.
    const ScreenPlace::Screen device = DevicePixels::screen(*form->screen());
    const QRect drawn =
        ScreenPlace::toDevice(form->geometry(), device).marginsAdded(DevicePixels::frame(*form));
    const QRect& area = device.available;
    QVERIFY2(drawn.left() >= area.left() && drawn.top() >= area.top() &&
                 (drawn.width() > area.width() || drawn.right() <= area.right()) &&
                 (drawn.height() > area.height() || drawn.bottom() <= area.bottom()),
             qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())));
    // 計算開始 at the window's right edge is within reach.
    const QRect start(form->Command1().mapToGlobal(QPoint(0, 0)), form->Command1().size());
    QVERIFY2(available.contains(start.center()),
             qPrintable(QStringLiteral("start button at %1,%2").arg(start.x()).arg(start.y())));
}

void TestDesktop::stretchedWindowIsPutBack()
{
    FormFixture form;
    const QRect home = form->geometry();
    form->setWindowState(Qt::WindowFullScreen);
    QTRY_VERIFY(form->size() != home.size());
    QTRY_VERIFY(!(form->windowState() & Qt::WindowFullScreen));
    QCOMPARE(form->geometry(), home);
    // Granted again at once: the window gives in rather than fight the window manager.
    form->setWindowState(Qt::WindowMaximized);
    QTest::qWait(50);
    QVERIFY(form->windowState() & Qt::WindowMaximized);
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
