// SPDX-License-Identifier: MIT
// The yardstick for the ticking comparison: the same window written the plain Qt Widgets way,
// a QTimer at 1 ms and QLabel::setText for both numbers on every tick. eapprox-bench drives it
// as it drives the program's window.

#include "Probe.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// Builds a fixed-size window of buttons, radio buttons and two sunken labels, then hands it to a
// tick session and enters the event loop. Clicks on start and stop switch a 1 ms precise timer on
// and off; each timeout adds the checked option's step to one shared n and writes n and the power
// into the labels. The lambdas capture by reference, so the timer, n and the arrays must live in
// main's frame until exec returns. A first argument, if given, is the window's left edge.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("自然対数の底ｅの近似"));
    window.setFixedSize(417, 217);

    // Buttons along the top, as in the program: exit, initialize, stop, start.
    const std::array<const char16_t*, 4> captions{u"終　了", u"初期化", u"計算停止", u"計算開始"};
    std::array<QPushButton*, 4> buttons{};
    const std::array<int, 4> lefts{0, 64, 255, 336};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        buttons[i] = new QPushButton(QString::fromUtf16(captions[i]), &window);
        buttons[i]->setGeometry(lefts[i], 0, 81, 25);
    }
    QPushButton* start = buttons[3];
    QPushButton* stop = buttons[2];
    stop->setEnabled(false);

    auto* formula = new QLabel(QStringLiteral("ｅ＝ｌｉｍ（１＋ 1/n ）ⁿ"), &window);
    formula->setGeometry(112, 40, 200, 40);
    QFont large(QStringLiteral("ＭＳ Ｐゴシック"));
    large.setPointSizeF(15.75);
    formula->setFont(large);

    auto* frame = new QGroupBox(&window);
    frame->setGeometry(336, 32, 73, 177);
    // Slowest first, as the driver numbers the speeds.
    const std::array<std::pair<const char16_t*, int>, 4> speeds{
        {{u"低　速", 112}, {u"中　速", 88}, {u"高　速", 64}, {u"光　速", 32}}};
    // Parallel to speeds: index i picks both the caption and the step, and the tick handler relies
    // on the two orders matching.
    const std::array<int, 4> steps{1, 10, 100, 10000};
    std::array<QRadioButton*, 4> options{};
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        options[i] = new QRadioButton(QString::fromUtf16(speeds[i].first), frame);
        options[i]->move(8, speeds[i].second);
    }
    // One option must be checked from the start, else the first tick would find no step, leave n
    // at 0 and divide by it.
    options[0]->setChecked(true);

    const auto panel = [&](int top, const QString& caption) {
        auto* label = new QLabel(caption, &window);
        label->setFont(large);
        label->setGeometry(80, top, 30, 25);
        auto* box = new QLabel(&window);
        box->setGeometry(112, top, 201, 25);
        box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        box->setAutoFillBackground(true);
        QPalette white = box->palette();
        white.setColor(QPalette::Window, Qt::white);
        box->setPalette(white);
        box->setFont(large);
        return box;
    };
    QLabel* countPanel = panel(128, QStringLiteral("ｎ＝"));
    QLabel* valuePanel = panel(160, QStringLiteral("ｅ＝"));

    std::int32_t n = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < options.size(); ++i)
            if (options[i]->isChecked()) {
                // The test comes before the addition because signed overflow is undefined. From
                // 2147470000 a step of 10000 still gives 2147480000; the next timeout stops the
                // timer and returns with both labels unchanged.
                if (n > INT32_MAX - steps[i]) {
                    timer.stop();
                    return;
                }
                n += steps[i];
                break;
            }
        const double x = n;
        countPanel->setText(QLatin1Char(' ') + QString::number(n));
        valuePanel->setText(QLatin1Char(' ') +
                            QString::number(std::pow(1.0 + 1.0 / x, x), 'g', 15));
    });
    QObject::connect(start, &QPushButton::clicked, [&] {
        start->setEnabled(false);
        stop->setEnabled(true);
        timer.start();
    });
    QObject::connect(stop, &QPushButton::clicked, [&] {
        timer.stop();
        stop->setEnabled(false);
        start->setEnabled(true);
    });

    if (argc > 1)
        window.move(std::atoi(argv[1]), 0);
    window.show();
    // Kept in a named variable so that it lives through the event loop below. The getter reads n
    // by reference, so each call gives the current count.
    Probe::TickSession session(
        {&window, start, stop, {options.begin(), options.end()}, countPanel, [&n] {
             return std::int64_t(n);
         }});
    return QCoreApplication::exec();
}
