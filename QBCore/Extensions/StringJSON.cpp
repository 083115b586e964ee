/*
 * Parses a text as JSON through its UTF-8 form.
 */
#include "StringJSON.h"

#include "Logging/QBLogHelper.h"

#include <QJsonDocument>

namespace QBString {

QVariant toJSONObject(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An empty array still gives a valid QVariant, so validity, not emptiness, tells a failure.
    if (error.error != QJsonParseError::NoError) {
        QBLog(
            QStringLiteral("Had an error decoding json object. Error: %1.").arg(error.errorString()));
        return QVariant();
    }
    return document.toVariant();
}

} // namespace QBString
