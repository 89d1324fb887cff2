// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

#include <span>

enum class ControlKind {
    Frame,
    OptionButton,
    MultimediaControl,
    CommandButton,
    Timer,
    PictureBox,
    Line,
    Label,
};

// A font stored in a window description. A row that sets nothing at all takes the window's font;
// an empty face takes the window's face, and no size its size, while the rest (weight, italic,
// underline, strike-out) is the row's own: {nullptr, 0, 700} is the window's font in bold.
struct FontDescription {
    const char16_t* face = nullptr;
    double points = 0.0;
    // As a design stores it: 400 normal, 700 bold, the numbers QFont::Weight uses too.
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    constexpr bool isDefault() const
    {
        return face == nullptr && points == 0.0 && weight == 400 && !italic && !underline &&
               !strikeOut;
    }
    // This font with the face and size of `base` where it names none.
    constexpr FontDescription over(const FontDescription& base) const
    {
        FontDescription font = *this;
        if (!font.face)
            font.face = base.face;
        if (font.points == 0.0)
            font.points = base.points;
        return font;
    }
};

enum class BackColor {
    Default, // the system colour shared by the window and its controls
    White,   // the fixed colour RGB(255, 255, 255)
};

// One control as stored: positions and sizes in twips; a line keeps its end points in
// left/top (X1, Y1) and width/height (X2, Y2).
struct ControlDescription {
    const char* name;
    ControlKind kind;
    const char* container; // nullptr: the window itself
    const char16_t* caption;
    int left;
    int top;
    int width;
    int height;
    FontDescription font;
    BackColor background;
    int tabIndex; // -1: the control takes no place in the tab order
    bool enabled;
    bool value; // an option's selected flag
    bool visible;
    int interval; // a timer's interval in milliseconds

    int x1() const { return left; }
    int y1() const { return top; }
    int x2() const { return width; }
    int y2() const { return height; }
};

// A label that names another control of the window, as a screen reader tells it: the panel
// beside it has no caption of its own.
struct LabelPair {
    const char* label;
    const char* control;
};

struct FormDescription {
    const char* name;
    const char16_t* caption;
    int left; // client area on the screen, twips
    int top;
    int clientWidth;
    int clientHeight;
    FontDescription font;
    QImage (*icon)();
    std::span<const ControlDescription> controls; // in stacking order, topmost first
    std::span<const LabelPair> labels;            // in reading order
};

namespace Twips {
inline constexpr int PerPixel = 15; // at 96 dots per inch; Qt's device pixel ratio does the rest
constexpr int toPixels(int twips)
{
    return (twips * 2 + (twips >= 0 ? PerPixel : -PerPixel)) / (2 * PerPixel);
}
} // namespace Twips
