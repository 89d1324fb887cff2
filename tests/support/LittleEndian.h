// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QtGlobal>

// The bytes of a WAVE file's fields, which are little-endian whatever the machine.
namespace LittleEndian {
inline QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

inline QByteArray le16(quint16 v) { return le32(v).left(2); }
} // namespace LittleEndian
