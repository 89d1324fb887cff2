// SPDX-License-Identifier: MIT
#include "app/Form1Icon.h"

#include <array>

namespace {
constexpr int kSize = 32;
constexpr QRgb kPink = qRgb(255, 0, 128);
constexpr QRgb kBlue = qRgb(0, 0, 255);

// One or two pink stretches repeated over a span of rows. {8, 13, 4, 10, 21, 27} paints columns 4
// to 10 and 21 to 27 in six rows, 84 pixels in all.
struct PinkRun {
    int firstRow, lastRow; // inclusive
    int from1, to1;        // inclusive columns
    // -1 means that the row has no second stretch.
    int from2 = -1, to2 = -1;
};

// clang-format off
constexpr std::array<PinkRun, 20> kRows{{
    {3, 3, 9, 22},
    {4, 4, 8, 23},
    {5, 5, 7, 24},
    {6, 6, 6, 25},
    {7, 7, 5, 26},
    {8, 13, 4, 10, 21, 27},
    {14, 14, 4, 26},
    {15, 15, 4, 25},
    {16, 16, 4, 24},
    {17, 18, 4, 10},
    {19, 19, 4, 10, 21, 24},
    {20, 20, 4, 10, 21, 25},
    {21, 21, 4, 10, 21, 26},
    {22, 22, 4, 10, 21, 27},
    {23, 23, 5, 26},
    {24, 24, 6, 25},
    {25, 25, 7, 24},
    {26, 26, 8, 23},
    {27, 27, 9, 22},
    {28, 28, 10, 21},
}};
// clang-format on
} // namespace

QImage Form1Icon()
{
    QImage image(kSize, kSize, QImage::Format_RGB888);
    // The fill has to come first: the runs paint over it, and rows 0 to 2 and 29 to 31 stay blue.
    image.fill(QColor::fromRgb(kBlue));
    auto paint = [&image](const PinkRun& run) {
        for (int y = run.firstRow; y <= run.lastRow; ++y) {
            for (int x = run.from1; x <= run.to1; ++x)
                image.setPixel(x, y, kPink);
            // Without the test on from2, a missing second stretch would run once with x = -1,
            // outside the image.
            for (int x = run.from2; run.from2 >= 0 && x <= run.to2; ++x)
                image.setPixel(x, y, kPink);
        }
    };
    for (const PinkRun& run : kRows)
        paint(run);
    return image;
}
