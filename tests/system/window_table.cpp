// SPDX-License-Identifier: MIT
// Writes the program's window as the whole-program tests read it: the window's own description
// (the table the program builds its window from) in pixels of the client area at 96 dpi, with
// the titles and the messages of its boxes. The scripts read this file rather than type the
// captions and places again, so that a change to the table reaches them by itself.
// usage: eapprox-window-table <output.json>
#include "app/Form1Description.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <string_view>

namespace {
QString kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Frame:
        return QStringLiteral("Frame");
    case ControlKind::OptionButton:
        return QStringLiteral("OptionButton");
    case ControlKind::MultimediaControl:
        return QStringLiteral("MultimediaControl");
    case ControlKind::CommandButton:
        return QStringLiteral("CommandButton");
    case ControlKind::Timer:
        return QStringLiteral("Timer");
    case ControlKind::PictureBox:
        return QStringLiteral("PictureBox");
    case ControlKind::Line:
        return QStringLiteral("Line");
    case ControlKind::Label:
        return QStringLiteral("Label");
    }
    return {};
}

QJsonValue text(const char16_t* value)
{
    return value ? QJsonValue(QString::fromUtf16(value)) : QJsonValue();
}

QJsonValue font(const FontDescription& font)
{
    if (font.isDefault())
        return QJsonValue();
    return QJsonObject{{"face", text(font.face)},     {"points", font.points},
                       {"weight", font.weight},       {"italic", font.italic},
                       {"underline", font.underline}, {"strikeout", font.strikeOut}};
}

const ControlDescription* find(const FormDescription& form, const char* name)
{
    for (const ControlDescription& row : form.controls)
        if (name && std::string_view(row.name) == name)
            return &row;
    return nullptr;
}

// A control's rectangle in the window's client area: a control in a frame is placed in the
// frame's, as the window does with its child widgets.
QJsonArray clientRect(const FormDescription& form, const ControlDescription& row)
{
    int x = Twips::toPixels(row.left), y = Twips::toPixels(row.top);
    for (const ControlDescription* in = find(form, row.container); in;
         in = find(form, in->container)) {
        x += Twips::toPixels(in->left);
        y += Twips::toPixels(in->top);
    }
    return {x, y, Twips::toPixels(row.width), Twips::toPixels(row.height)};
}

QJsonObject control(const FormDescription& form, const ControlDescription& row)
{
    QJsonObject object{
        {"name", QString::fromLatin1(row.name)},
        {"kind", kindName(row.kind)},
        {"container",
         row.container ? QJsonValue(QString::fromLatin1(row.container)) : QJsonValue()},
        {"caption", text(row.caption)},
        {"font", font(row.font)},
        {"white", row.background == BackColor::White},
        {"tab_index", row.tabIndex},
        {"enabled", row.enabled},
        {"value", row.value},
        {"visible", row.visible},
        {"interval", row.interval},
    };
    if (row.kind == ControlKind::Line) {
        object["line"] = QJsonArray{Twips::toPixels(row.x1()), Twips::toPixels(row.y1()),
                                    Twips::toPixels(row.x2()), Twips::toPixels(row.y2())};
    } else {
        object["rect"] = clientRect(form, row);
    }
    return object;
}

QJsonObject table()
{
    const FormDescription& form = Form1Description();
    QJsonArray controls;
    for (const ControlDescription& row : form.controls)
        controls.append(control(form, row));
    QJsonArray labels;
    for (const LabelPair& pair : form.labels)
        labels.append(QJsonObject{{"label", QString::fromLatin1(pair.label)},
                                  {"control", QString::fromLatin1(pair.control)}});
    return QJsonObject{
        {"window",
         QJsonObject{{"name", QString::fromLatin1(form.name)},
                     {"title", text(form.caption)},
                     {"rect", QJsonArray{Twips::toPixels(form.left), Twips::toPixels(form.top),
                                         Twips::toPixels(form.clientWidth),
                                         Twips::toPixels(form.clientHeight)}},
                     {"font", font(form.font)},
                     {"description", text(kFormulaText)}}},
        {"box_title", text(kProgramTitle)},
        {"exit_question", text(kExitQuestion)},
        {"count_at_end", text(kCountAtEndMessage)},
        {"controls", controls},
        {"labels", labels},
    };
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.json>\n", argv[0]);
        return 2;
    }
    // Written whole or not at all: a build stopped halfway leaves no half table to be read.
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(QJsonDocument(table()).toJson(QJsonDocument::Indented)) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
