// SPDX-License-Identifier: MIT
// Where the window goes on a screen, in device pixels: at every scale every device pixel of the
// window and its frame lies on the screen's available area, moved by the least amount from its
// stored place, with nothing left to a tolerance.
#include "forms/ScreenPlace.h"

#include <QtTest>

namespace {
const QPoint kStored(333, 199);
const QSize kClient(417, 217);
} // namespace

class TestScreenPlace : public QObject {
    Q_OBJECT
private slots:
    void place_data();
    void place();
    void everyDevicePixelOnTheScreen_data();
    void everyDevicePixelOnTheScreen();
};

void TestScreenPlace::place_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("screen");    // device pixels
    QTest::addColumn<QRect>("available"); // device pixels
    QTest::addColumn<QMargins>("frame");  // device pixels
    QTest::addColumn<QPoint>("place");    // logical
    QTest::addColumn<QRect>("device");    // the client area as drawn
    const QRect sxga(0, 0, 1280, 1024);
    // 417 x 217 logical pixels are 1251 x 651 device pixels at scale 3: at x = 10 (the logical
    // fit of 427 logical columns) the last column would be 1280, one past the screen.
    QTest::newRow("scale 3, 1280x1024")
        << 3.0 << sxga << sxga << QMargins() << QPoint(9, 124) << QRect(27, 372, 1251, 651);
    QTest::newRow("scale 1 keeps the stored place")
        << 1.0 << sxga << sxga << QMargins() << kStored << QRect(333, 199, 417, 217);
    // 333 * 1.5 = 499.5 and 417 * 1.5 = 625.5 both round up.
    QTest::newRow("scale 1.5 keeps it")
        << 1.5 << sxga << sxga << QMargins() << kStored << QRect(500, 299, 626, 326);
    QTest::newRow("scale 1.25 keeps it")
        << 1.25 << sxga << sxga << QMargins() << kStored << QRect(416, 249, 521, 271);
    // 168 * 1.75 = 294 ends on the last column; 169 would start at 296.
    QTest::newRow("scale 1.75, 1024x768")
        << 1.75 << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768) << QMargins()
        << QPoint(168, 199) << QRect(294, 348, 730, 380);
    QTest::newRow("scale 3 with a frame")
        << 3.0 << sxga << sxga << QMargins(1, 20, 4, 30) << QPoint(8, 114)
        << QRect(24, 342, 1251, 651);
    QTest::newRow("scale 2, wider than 800x600")
        << 2.0 << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600) << QMargins() << QPoint(0, 83)
        << QRect(0, 166, 834, 434);
    QTest::newRow("scale 2 below a panel")
        << 2.0 << sxga << QRect(0, 400, 1280, 624) << QMargins() << QPoint(223, 200)
        << QRect(446, 400, 834, 434);
    QTest::newRow("scale 3 on a second screen")
        << 3.0 << QRect(1280, 0, 1280, 1024) << QRect(1280, 0, 1280, 1024) << QMargins()
        << QPoint(1280, 124) << QRect(1280, 372, 1251, 651);
    // Left of the primary screen: the scaled offset from the screen's origin is rounded.
    QTest::newRow("scale 1.5 on a screen to the left")
        << 1.5 << QRect(-1920, 0, 1920, 1080) << QRect(-1920, 0, 1920, 1080) << QMargins()
        << QPoint(-1058, 199) << QRect(-627, 299, 626, 326);
    QTest::newRow("scale 1, 400x300")
        << 1.0 << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300) << QMargins() << QPoint(0, 83)
        << QRect(0, 83, 417, 217);
}

void TestScreenPlace::place()
{
    QFETCH(double, scale);
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, place);
    QFETCH(QRect, device);
    const ScreenPlace::Screen on{screen, available, scale};
    const QPoint placed = ScreenPlace::place(kStored, kClient, frame, on);
    QCOMPARE(placed, place);
    QCOMPARE(ScreenPlace::toDevice(QRect(placed, kClient), on), device);
}

void TestScreenPlace::everyDevicePixelOnTheScreen_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QMargins>("frame");
    const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(0, 0, 1024, 768),
                               QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080),
                               QRect(1920, 0, 1280, 1024), QRect(-1366, -100, 1366, 768)};
    const QList<QMargins> frames{QMargins(), QMargins(1, 19, 1, 1), QMargins(5, 29, 5, 5)};
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0})
        for (const QRect& screen : screens)
            for (const QMargins& frame : frames)
                QTest::addRow("%g on %dx%d at %d,%d, frame %d", scale, screen.width(),
                              screen.height(), screen.x(), screen.y(), frame.top())
                    << scale << screen << frame;
}

void TestScreenPlace::everyDevicePixelOnTheScreen()
{
    QFETCH(double, scale);
    QFETCH(QRect, screen);
    QFETCH(QMargins, frame);
    const ScreenPlace::Screen on{screen, screen, scale};
    const QPoint placed = ScreenPlace::place(kStored, kClient, frame, on);
    auto drawn = [&](const QPoint& at) {
        return ScreenPlace::toDevice(QRect(at, kClient), on).marginsAdded(frame);
    };
    const QRect window = drawn(placed);
    // Along each axis: inside the screen when it is not larger; otherwise it starts on the
    // screen, and one logical pixel further back it would not.
    const bool wide = window.width() > screen.width();
    const bool tall = window.height() > screen.height();
    QVERIFY2(window.left() >= screen.left() && (wide || window.right() <= screen.right()),
             qPrintable(QStringLiteral("columns %1..%2").arg(window.left()).arg(window.right())));
    QVERIFY2(window.top() >= screen.top() && (tall || window.bottom() <= screen.bottom()),
             qPrintable(QStringLiteral("rows %1..%2").arg(window.top()).arg(window.bottom())));
    if (wide)
        QVERIFY(drawn(placed - QPoint(1, 0)).left() < screen.left());
    if (tall)
        QVERIFY(drawn(placed - QPoint(0, 1)).top() < screen.top());
    // The least move: one logical pixel back towards the stored place would not fit.
    const QPoint step((kStored.x() > placed.x()) - (kStored.x() < placed.x()),
                      (kStored.y() > placed.y()) - (kStored.y() < placed.y()));
    if (step.x() != 0) {
        const QRect back = drawn(placed + QPoint(step.x(), 0));
        QVERIFY(back.left() < screen.left() || back.right() > screen.right());
    }
    if (step.y() != 0) {
        const QRect back = drawn(placed + QPoint(0, step.y()));
        QVERIFY(back.top() < screen.top() || back.bottom() > screen.bottom());
    }
}

QTEST_APPLESS_MAIN(TestScreenPlace)
#include "tst_screenplace.moc"
