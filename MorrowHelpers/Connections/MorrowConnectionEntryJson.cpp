/*
 * Parses the text and returns its array whole, or none if a single element is not an object; "[]"
 * gives an empty array, not none.
 */
#include "MorrowConnectionEntryJson.h"

#include <QJsonDocument>

namespace MorrowConnectionEntryJson {

std::optional<QJsonArray> arrayOfObjects(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that fails to parse yields a null document and ends here too.
    if (!document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

} // namespace MorrowConnectionEntryJson
