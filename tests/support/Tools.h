// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QString>
#include <QTest>

// A program a test needs and that is not installed: the test fails in CI (CI=true), where
// everything must be there, and is skipped elsewhere, as the test scripts' harness does.
namespace Tools {
inline bool inCi() { return qgetenv("CI") == "true"; }
inline bool missing(const char* tool)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}
} // namespace Tools

#define EAPPROX_REQUIRE(missing, what)                                                             \
    do {                                                                                           \
        if (missing) {                                                                             \
            if (Tools::inCi())                                                                     \
                QFAIL(qPrintable(QStringLiteral("%1 is not installed").arg(what)));                \
            QSKIP(qPrintable(QStringLiteral("%1 is not installed").arg(what)));                    \
        }                                                                                          \
    } while (false)
#define EAPPROX_REQUIRE_TOOL(tool) EAPPROX_REQUIRE(Tools::missing(tool), QLatin1String(tool))
