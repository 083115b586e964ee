/*
 * Reads JSON into variants and writes variants as JSON, with a strict type check in front of the
 * writer. Reading a file ends in the same parser as reading bytes, and failures go to the caller's
 * error slot. Writing goes through one shared function that takes the owner's name for its log
 * message. When a dictionary is refused, the path search uses the same check to locate the
 * offending values.
 */
#include "DictionaryJSON.h"

#include "Extensions/JSONWriting.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBNull.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace QBDictionary {

namespace {

// Walks lists and dictionaries recursively and stops at the first value that does not fit.
// QJsonDocument would turn many other types into text or null without complaint, so types not
// listed are refused here, as is an invalid QVariant.
bool isValidJSONValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no notation for infinity or NaN.
        return std::isfinite(value.toDouble());
    case QMetaType::QStringList:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return true;
    case QMetaType::QVariantList:
        for (const QVariant& element : value.toList()) {
            if (!isValidJSONValue(element))
                return false;
        }
        return true;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        // A hash is converted to a map first, so one loop serves both.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!isValidJSONValue(it.value()))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}

// QJsonDocument::fromVariant builds a document only from an array or dictionary, so a bare string
// or number must not pass at the top level.
bool isCollection(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isValidJSONObject(const QVariant& value)
{
    return isCollection(value) && isValidJSONValue(value);
}

QVariant dictonaryFromJSONURL(const QUrl& url, QBError* error)
{
    // Stays null when the file cannot be opened; the parser then returns an invalid QVariant and
    // leaves the error set below in place, even if the caller passed no slot.
    QByteArray data;
    QFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        QBSetError(error, QBError::withDescription(QBJSONErrorDomain, 260,
                                                   QStringLiteral("The file \u201c%1\u201d couldn\u2019t be opened.")
                                                       .arg(url.fileName())));
    } else {
        data = file.readAll();
    }
    return parseJSONData(data, error);
}

QVariant parseJSONData(const QByteArray& data, QBError* error)
{
    // An error already in the slot blocks parsing, so the caller must pass a cleared one to get a
    // value.
    if (data.isNull() || (error && !error->isNull()))
        return QVariant();
    // Wrapped in an array, any single value is a document; exactly one
    // element means the data held exactly one value.
    QJsonParseError parseError;
    // The text 5 becomes [5] and is accepted, while 1,2 becomes [1,2] and is refused for holding
    // two elements. Empty but non-null data becomes an empty array and is refused too.
    const QJsonDocument document = QJsonDocument::fromJson('[' + data + ']', &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
        // The parser's offset counts the added opening bracket, so 1 is taken off, but never below
        // 0.
        const QString reason = parseError.error != QJsonParseError::NoError
            ? QStringLiteral("%1 around character %2.")
                  .arg(parseError.errorString(), QString::number(qMax(parseError.offset - 1, 0)))
            : QStringLiteral("The text does not hold exactly one JSON value.");
        QBSetError(error, QBError::withDescription(QBJSONErrorDomain, 3840,
                                                   QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format. ")
                                                       + reason));
        return QVariant();
    }
    return document.array().first().toVariant();
}

std::optional<QString> jsonString(const QVariantMap& dictionary, QBError* error)
{
    return QBJSONWriting::jsonString(dictionary, QStringLiteral("QVariantMap"), error);
}

bool findInvalidJsonPath(const QVariantMap& dictionary, QStringList& invalidPaths)
{
    return findInvalidJsonPath(dictionary, QString(), invalidPaths);
}

// The prefix carries the path of the enclosing dictionary. With a date under a/b and the number 1
// under c, the list gets /a/b and also /c, because a bare number is no document by itself. New
// paths are appended; earlier content of the list stays.
bool findInvalidJsonPath(const QVariantMap& dictionary, const QString& prefix, QStringList& invalidPaths)
{
    if (isValidJSONObject(dictionary))
        return false;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QString path = prefix + QStringLiteral("/%1").arg(it.key());
        if (isValidJSONObject(it.value()))
            continue;
        // Only a QVariantMap is entered; a refused list or hash is reported by its own path.
        if (it.value().metaType().id() == QMetaType::QVariantMap)
            findInvalidJsonPath(it.value().toMap(), path, invalidPaths);
        else
            invalidPaths.append(path);
    }
    return true;
}

} // namespace QBDictionary

namespace QBJSONWriting {

std::optional<QString> jsonString(const QVariant& value, const QString& owner, QBError* error)
{
    // Checked before conversion, so nothing is written in part.
    if (!QBDictionary::isValidJSONObject(value)) {
        const QBError failure = QBError::withDescription(QBJSONErrorDomain, 3851, QStringLiteral("Invalid type in JSON write."));
        QBSetError(error, failure);
        QBLog(
            QStringLiteral("%1: error: %2").arg(owner + QStringLiteral(":jsonString"), failure.localizedDescription()));
        return std::nullopt;
    }
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Indented));
}

} // namespace QBJSONWriting
