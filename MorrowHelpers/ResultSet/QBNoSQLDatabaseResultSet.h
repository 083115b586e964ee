#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetNoSQLDelegate.h>

#include <QVariantMap>

// The result set of a document query: besides the grid's rows and columns it
// keeps every returned document and the path of its collection. Both are
// guarded by the base's results lock.
class MORROWHELPERS_EXPORT QBNoSQLDatabaseResultSet : public QBDatabaseResultSet,
                                                      public QBDatabaseResultSetNoSQLDelegate {
public:
    QBNoSQLDatabaseResultSet();

    virtual QStringList collectionPath() const;
    virtual void setCollectionPath(const QStringList& value);
    // Pretty printed, keys sorted, slashes not escaped; an empty list gives an empty array.
    std::optional<QString> jsonForResultSet(QBError* error = nullptr) const override;
    // The documents as a file export writes them, to be read back as they
    // were: each document's own field order where the store keeps one (an
    // _id that is a sub-document is compared field by field, in order).
    // Here the JSON text above.
    virtual std::optional<QString> jsonForExport(QBError* error = nullptr) const { return jsonForResultSet(error); }
    // Documents only: rows, columns and counters of the base stay as they are.
    virtual void addJSONEntry(const QVariantMap& entry);
    virtual void addJSONEntries(const QList<QVariantMap>& entries);
    // Also true with a collection path and columns but no query text.
    bool canLoadPrimaryKeys() const override;

private:
    QList<QVariantMap> m_jsonEntries;
    QStringList m_collectionPath;
};
