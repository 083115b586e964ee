/*
 * Reads user-typed JSON into a BSON document, telling apart an empty text, a real object and a
 * mistake. The document is initialised on each path, so the caller can destroy it whatever the
 * result.
 */
#include "Client/MongoDBJson.h"

#include <QBCore/Platform/QBError.h>

#include <bson/bson.h>

namespace MongoDBJson {

bool read(const QString& text, bson_t* document, bool* given, QBError* error)
{
    *given = false;
    // Spaces are removed in a copy used just for the comparison, so "{ }" counts as empty while
    // the parser gets the text with its inner spaces.
    const QString trimmed = text.trimmed();
    QString compact = trimmed;
    compact.remove(u' ').remove(u'\n').remove(u'\r').remove(u'\t');
    if (compact.isEmpty() || compact == QStringLiteral("{}") || compact == QStringLiteral("[]")) {
        bson_init(document);
        return true;
    }
    const QByteArray utf8 = trimmed.toUtf8();
    bson_error_t parseError;
    // A top-level array would read as a document keyed "0", "1", ...
    if (!trimmed.startsWith(u'{') || !bson_init_from_json(document, utf8.constData(), utf8.size(), &parseError)) {
        // A failed parse leaves no usable document behind, so an empty one is set up.
        bson_init(document);
        QBSetError(error, QBError::withDescription(QStringLiteral("mongodb.json"), 0,
                                                   trimmed.startsWith(u'{')
                                                       ? QStringLiteral("Invalid JSON: %1").arg(QString::fromUtf8(parseError.message))
                                                       : QStringLiteral("Invalid JSON: a document must be an object in braces.")));
        return false;
    }
    *given = true;
    return true;
}

} // namespace MongoDBJson
