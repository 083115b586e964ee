#pragma once

#include <QJsonArray>
#include <QString>

#include <optional>

namespace MorrowConnectionEntryJson {

// The array of a JSON text whose top level is an array of objects only.
std::optional<QJsonArray> arrayOfObjects(const QString& text);

} // namespace MorrowConnectionEntryJson
