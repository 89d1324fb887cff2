// SPDX-License-Identifier: MIT
#include "forms/Forms.h"

#include "forms/Accessibility.h"
#include "forms/Fonts.h"
#include "forms/SystemFiles.h"
#include "forms/SystemWindowing.h"
#include "forms/runtime/MessageBox.h"

#include <QApplication>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

void Forms::initialize(QApplication& app)
{
    // After the application: it has just set the locale from the environment.
    SystemWindowing::prepare();
    // The application takes ownership of the style object, so nothing here deletes it.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(Fonts::resolve(Fonts::platformDefault()));
    // Static because installTranslator keeps only the pointer: the translator must outlive this
    // call for later lookups.
    static QTranslator qtbase;
    // Japanese is asked for whatever the system's locale, with file names such as qtbase_ja.qm; if
    // none loads, nothing is installed and start-up goes on with Qt's texts untranslated.
    if (qtbase.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                    SystemFiles::translations()))
        QCoreApplication::installTranslator(&qtbase);
    Accessibility::install();
    watchKeyReleases();
}
