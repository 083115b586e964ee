/*
 * Holds a result's collection path and its documents as variant maps, and writes those documents
 * out as one indented JSON array. Entries are appended as they come, unchecked; whether JSON can
 * express them is found out only when jsonForResultSet() runs each through the recursive
 * toJsonValue(). The first value that cannot be written ends the whole conversion, so a caller
 * gets the full text or none. The path and the entries are both guarded by resultsLock(): shared
 * for reading, exclusive for changing.
 */
#include "QBNoSQLDatabaseResultSet.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <mutex>

namespace {

// The code the platform JSON writer reports for a value it cannot write.
constexpr qint64 kInvalidJsonValueCode = 3851;

QBError invalidValueError(const QString& description)
{
    return QBError::withDescription(QBApplicationIdentifier, kInvalidJsonValueCode, description);
}

// Converts only what JSON can express: text, numbers, booleans, NULL, lists
// and maps. Anything else (bytes, dates, a missing value) fails, where
// QJsonValue::fromVariant would quietly turn it into text or null.
bool toJsonValue(const QVariant& value, QJsonValue& result, QBError& error)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        result = QJsonValue(QJsonValue::Null);
        return true;
    case QMetaType::Bool:
        result = value.toBool();
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        result = value.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // JSON numbers here are qint64 or double. 9223372036854775807 still fits and stays exact;
        // 9223372036854775809 becomes the double 9223372036854775808.
        const qulonglong number = value.toULongLong();
        if (number <= qulonglong(std::numeric_limits<qint64>::max()))
            result = qint64(number);
        else
            result = double(number);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON has no notation for NaN or infinity, and QJsonDocument would write null for them,
        // so both are turned into errors first.
        const double number = value.toDouble();
        if (std::isnan(number)) {
            error = invalidValueError(QStringLiteral("Invalid number value (NaN) in JSON write"));
            return false;
        }
        if (std::isinf(number)) {
            error = invalidValueError(QStringLiteral("Invalid number value (infinite) in JSON write"));
            return false;
        }
        result = number;
        return true;
    }
    case QMetaType::QString:
        // The case is chosen by type, so a null QString is written as an empty text, not as null.
        result = value.toString();
        return true;
    case QMetaType::QStringList:
        result = QJsonArray::fromStringList(value.toStringList());
        return true;
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            QJsonValue converted;
            // The innermost failure sets the error and is passed up unchanged. The result is
            // assigned only after the loop, so a failed list leaves it as it was.
            if (!toJsonValue(element, converted, error))
                return false;
            array.append(converted);
        }
        result = array;
        return true;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        const QVariantMap map = value.toMap();
        QJsonObject object;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QJsonValue converted;
            if (!toJsonValue(it.value(), converted, error))
                return false;
            object.insert(it.key(), converted);
        }
        result = object;
        return true;
    }
    default:
        // An invalid QVariant ends up here and is reported as "nil"; an explicit null has the
        // Nullptr type and was written above.
        error = invalidValueError(QStringLiteral("Invalid type in JSON write (%1)")
                                      .arg(value.isValid() ? QLatin1String(value.typeName()) : QLatin1String("nil")));
        return false;
    }
}

} // namespace

QBNoSQLDatabaseResultSet::QBNoSQLDatabaseResultSet() = default;

QStringList QBNoSQLDatabaseResultSet::collectionPath() const
{
    std::shared_lock lock(resultsLock());
    return m_collectionPath;
}

void QBNoSQLDatabaseResultSet::setCollectionPath(const QStringList& value)
{
    std::unique_lock lock(resultsLock());
    m_collectionPath = value;
}

std::optional<QString> QBNoSQLDatabaseResultSet::jsonForResultSet(QBError* error) const
{
    // Held until the text is built, so entries cannot be added halfway through; writers wait
    // meanwhile.
    std::shared_lock lock(resultsLock());
    QJsonArray documents;
    for (const QVariantMap& entry : m_jsonEntries) {
        QJsonValue converted;
        QBError conversionError;
        if (!toJsonValue(entry, converted, conversionError)) {
            QBSetError(error, conversionError);
            return std::nullopt;
        }
        documents.append(converted);
    }
    QString text = QString::fromUtf8(QJsonDocument(documents).toJson(QJsonDocument::Indented));
    // The platform writer ends the text at the closing bracket.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void QBNoSQLDatabaseResultSet::addJSONEntry(const QVariantMap& entry)
{
    std::unique_lock lock(resultsLock());
    m_jsonEntries.append(entry);
}

void QBNoSQLDatabaseResultSet::addJSONEntries(const QList<QVariantMap>& entries)
{
    // One lock for the whole list: a reader sees all of these entries or none.
    std::unique_lock lock(resultsLock());
    m_jsonEntries.append(entries);
}

bool QBNoSQLDatabaseResultSet::canLoadPrimaryKeys() const
{
    std::shared_lock lock(resultsLock());
    // A path alone is not enough. With either the path or the column names empty,
    // canLoadPrimaryKeysLocked() decides, under the lock already held here.
    if (!m_collectionPath.isEmpty() && !columnNamesLocked().isEmpty())
        return true;
    return canLoadPrimaryKeysLocked();
}
