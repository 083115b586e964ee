#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class QBError;
class QUrl;

inline const QString QBJSONErrorDomain = QStringLiteral("QBJSONErrorDomain");

namespace QBDictionary {

// Reads the whole local file, then parseJSONData() with the same error slot.
QBCORE_EXPORT QVariant dictonaryFromJSONURL(const QUrl& url, QBError* error = nullptr);
// Any JSON value, top-level fragments (a bare string or number) included;
// an invalid QVariant for null data, when the slot already holds an error,
// or on a parse error. JSON null comes back as QBNull().
QBCORE_EXPORT QVariant parseJSONData(const QByteArray& data, QBError* error = nullptr);
// Pretty-printed JSON; nothing (and a logged message) when a value cannot
// be written as JSON.
QBCORE_EXPORT std::optional<QString> jsonString(const QVariantMap& dictionary, QBError* error = nullptr);
// For a dictionary JSON cannot hold: adds the "/key/key" paths of its values
// that are no JSON document by themselves, entering dictionaries but not
// arrays, and answers true. False, listing nothing, for a writable one.
QBCORE_EXPORT bool findInvalidJsonPath(const QVariantMap& dictionary, QStringList& invalidPaths);
QBCORE_EXPORT bool findInvalidJsonPath(const QVariantMap& dictionary, const QString& prefix, QStringList& invalidPaths);

// Whether the value is an array or dictionary that the JSON writer accepts whole.
QBCORE_EXPORT bool isValidJSONObject(const QVariant& value);

} // namespace QBDictionary
