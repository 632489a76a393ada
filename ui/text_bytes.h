#pragma once

#include <string>
#include <string_view>

#include <QString>

// Texts cross between the window and the tracker or files as Latin-1, so every byte 0-255
// round-trips unchanged.
inline std::string toBytes(const QString& text)
{
    return text.toLatin1().toStdString();
}

inline QString fromBytes(std::string_view bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
