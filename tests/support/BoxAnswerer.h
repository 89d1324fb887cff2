// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Answers the next modal message box as soon as it is shown, and remembers what it said.
class BoxAnswerer : public QObject {
public:
    // look, when given, sees the box first, while it is still open.
    explicit BoxAnswerer(QMessageBox::StandardButton answer,
                         std::function<void(QMessageBox&)> look = {})
        : answer_(answer), look_(std::move(look))
    {
        poll_.setInterval(5);
        connect(&poll_, &QTimer::timeout, this, &BoxAnswerer::tryAnswer);
        poll_.start();
    }

    bool answered = false;
    QString text;
    QString title;
    QStringList buttons;
    QString defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    void tryAnswer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || answered)
            return;
        answered = true;
        poll_.stop();
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
        if (look_)
            look_(*box);
        if (QAbstractButton* button = box->button(answer_))
            button->click();
        else
            box->reject();
    }

    QMessageBox::StandardButton answer_;
    std::function<void(QMessageBox&)> look_;
    QTimer poll_;
};
