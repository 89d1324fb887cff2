// SPDX-License-Identifier: MIT
#include "app/Form1Description.h"

#include "app/Form1Icon.h"

#include <array>

namespace {
constexpr FontDescription Default{};
constexpr FontDescription Large{u"ＭＳ Ｐゴシック", 15.75};
constexpr FontDescription Small{u"ＭＳ Ｐゴシック", 12.0};
// The system colour that the window and its controls share.
constexpr BackColor SystemColor = BackColor::Default;
constexpr BackColor White = BackColor::White;
constexpr int NoTab = -1;

using Kind = ControlKind;

// Topmost first. Lines keep (X1, Y1, X2, Y2) in the four geometry columns.
// clang-format off
constexpr std::array<ControlDescription, 22> kControls{{
//   name          kind                    container caption                         left  top   width height font     back         tab    enabled value  visible interval
    {"Frame1",     Kind::Frame,             nullptr,  u"",                           5040,  480, 1095, 2655, Default, SystemColor, 14,    true,   false, true,   0},
    {"Option4",    Kind::OptionButton,      "Frame1", u"光　速",                      120,  480,  855,  495, Default, SystemColor, 18,    true,   false, true,   0},
    {"Option3",    Kind::OptionButton,      "Frame1", u"低　速",                      120, 1680,  975,  495, Default, SystemColor, 17,    true,   true,  true,   0},
    {"Option2",    Kind::OptionButton,      "Frame1", u"中　速",                      120, 1320,  975,  495, Default, SystemColor, 16,    true,   false, true,   0},
    {"Option1",    Kind::OptionButton,      "Frame1", u"高　速",                      120,  960,  855,  375, Default, SystemColor, 15,    true,   false, true,   0},
    {"MMControl1", Kind::MultimediaControl, nullptr,  nullptr,                       1200, 2880, 3735,  330, Default, SystemColor, 13,    true,   false, false,  0},
    {"Command4",   Kind::CommandButton,     nullptr,  u"初期化",                      960,    0,  975,  375, Default, SystemColor, 12,    true,   false, true,   0},
    {"Command3",   Kind::CommandButton,     nullptr,  u"終　了",                        0,    0,  975,  375, Default, SystemColor, 11,    true,   false, true,   0},
    {"Timer1",     Kind::Timer,             nullptr,  nullptr,                          0,    0,    0,    0, Default, SystemColor, NoTab, false,  false, false,  1},
    {"Command2",   Kind::CommandButton,     nullptr,  u"計算停止",                   3840,    0, 1215,  375, Default, SystemColor, 1,     true,   false, true,   0},
    {"Picture2",   Kind::PictureBox,        nullptr,  nullptr,                       1680, 1920, 3015,  375, Large,   White,       10,    false,  false, true,   0},
    {"Picture1",   Kind::PictureBox,        nullptr,  nullptr,                       1680, 2400, 3015,  375, Large,   White,       8,     false,  false, true,   0},
    {"Command1",   Kind::CommandButton,     nullptr,  u"計算開始",                   5040,    0, 1215,  375, Default, SystemColor, 2,     true,   false, true,   0},
    {"Line2",      Kind::Line,              nullptr,  nullptr,                          0,  360, 6240,  360, Default, SystemColor, NoTab, true,   false, true,   0},
    {"Label2",     Kind::Label,             nullptr,  u"ｎ＝",                       1200, 1920,  495,  375, Small,   White,       9,     true,   false, true,   0},
    {"Line1",      Kind::Line,              nullptr,  nullptr,                       3360, 1200, 3840, 1200, Default, SystemColor, NoTab, true,   false, true,   0},
    {"Label7",     Kind::Label,             nullptr,  u"１",                         3480,  840,  255,  255, Large,   SystemColor, 7,     true,   false, true,   0},
    {"Label6",     Kind::Label,             nullptr,  u"ｎ",                         3480, 1200,  255,  255, Large,   SystemColor, 6,     true,   false, true,   0},
    {"Label5",     Kind::Label,             nullptr,  u"ｎ",                         4080,  840,  255,  255, Small,   SystemColor, 5,     true,   false, true,   0},
    {"Label4",     Kind::Label,             nullptr,  u"ｎ→∽",                      2160, 1440,  495,  135, Default, SystemColor, 4,     true,   false, true,   0},
    {"Label3",     Kind::Label,             nullptr,  u"ｅ＝ｌｉｍ（１＋　　　）",   1680, 1080, 2535,  375, Large,   SystemColor, 3,     true,   false, true,   0},
    {"Label1",     Kind::Label,             nullptr,  u"ｅ＝",                       1200, 2400,  495,  375, Small,   White,       0,     true,   false, true,   0},
}};
// clang-format on

// The count first, then its value: the order in which the window is read.
constexpr std::array<LabelPair, 2> kLabels{{
    {"Label2", "Picture2"},
    {"Label1", "Picture1"},
}};

// The caption begins with a half-width blank (U+0020) because the design's caption does: the
// title bar shows it as designed. It is no typing slip to be trimmed; the message boxes' title
// (kProgramTitle) has none, as designed too.
const FormDescription kForm1{
    "Form1", u" 自然対数の底ｅの近似", 4995, 2985, 6255, 3255, Default, &Form1Icon, kControls,
    kLabels,
};
} // namespace

const FormDescription& Form1Description() { return kForm1; }
