#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QBError;

namespace QBJSONWriting {

// Pretty-printed JSON of an array or dictionary. On failure nothing comes
// back and "<owner>:jsonString: error: <description>" is logged.
std::optional<QString> jsonString(const QVariant& value, const QString& owner, QBError* error);

} // namespace QBJSONWriting
