// SPDX-License-Identifier: MIT
// A counting window that the window manager takes off the screen (as when minimizing) wakes
// once a second instead of once a frame, and loses no tick: when it is back, the count of that
// moment is there at once. On a private X server, where a window can be unmapped behind Qt's
// back as a window manager does it.
#include "FormDriver.h"
#include "FormFixture.h"
#include "Tools.h"

#include "forms/Timer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace {
constexpr std::int64_t kMs = 1'000'000;

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}
} // namespace

class TestHiddenWake : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unexposedWindowWakesOnceASecond();
};

void TestHiddenWake::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    EAPPROX_REQUIRE_TOOL("xdotool");
}

void TestHiddenWake::unexposedWindowWakesOnceASecond()
{
    FormFixture form;
    QVERIFY(form->windowHandle()->isExposed());
    click(form->Command1());
    const std::int64_t frame = form->Timer1().wakeNs();
    QVERIFY2(frame > 0 && frame < 1000 * kMs, qPrintable(QString::number(frame)));

    const QString id = QString::number(form->winId());
    QVERIFY(xdotool({QStringLiteral("windowunmap"), QStringLiteral("--sync"), id}));
    QTRY_VERIFY(!form->windowHandle()->isExposed());
    QTRY_COMPARE(form->Timer1().wakeNs(), 1000 * kMs);

    // Five seconds go by unseen; every one of their ticks is there once the window is back.
    FormFixture::clockNs = 5000 * kMs + kMs / 2;
    QVERIFY(xdotool({QStringLiteral("windowmap"), QStringLiteral("--sync"), id}));
    QTRY_COMPARE(form->Timer1().wakeNs(), frame);
    QCOMPARE(form->Picture2().text(), QStringLiteral(" 5000"));
    QVERIFY(isVBTrue(form->Timer1().Enabled()));
}

QTEST_MAIN(TestHiddenWake)
#include "tst_hiddenwake.moc"
