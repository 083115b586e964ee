#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelperDetails.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

// The PostgreSQL connector's helper of one result grid: the grid data type
// of each column from its server type id, enumeration pick lists, boolean
// cell texts, the DELETE and UPDATE texts for rows, and the source table's
// primary and foreign keys, loaded off the main thread and reported to the
// delegate on it.
class MORROWPOSTGRESCORE_EXPORT PostgresResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<PostgresResultSetViewControllerHelper> {
public:
    explicit PostgresResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~PostgresResultSetViewControllerHelper() override;

    QStringList popupTitlesAtIndex(qint64 columnIndex) const override;
    // A picked index of an enumeration column becomes the label's value.
    QVariant processSetObject(const QVariant& value, qint64 columnIndex) const override;

    // On a global queue: the keys of the table, reported on the main thread.
    // A key query that fails reports and caches nothing, so the next load
    // asks the server again.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    void beginLoadingForeignKeys(const QStringList& tablePath);
    // On the calling thread: cached keys at once, fresh ones cached and,
    // when there are any, reported on the main thread.
    void doLoadForeignKeys(const QStringList& tablePath);
    // Whether fresh keys were found and are to be reported and cached: true
    // after a key query that succeeded, and for a statement too long to be
    // worth one (its table has no key known); false for a missing path, a
    // cache hit (reported here) and a failed query.
    bool loadPrimaryKeys(const QStringList& tablePath);

    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    // real and double precision arrive as the server's text: JSON writes
    // them as numbers.
    JSONExportConverter jsonExportConverter(qint64 columnIndex) const override;
    std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString& columnIdentifier) const override;
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                              const QStringList& columns,
                                                                              const QList<QVariantList>& data) override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    // Booleans read "true" or "false" in the grid; everything else, and
    // every value for an insert, as the base renders it.
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;

    QStringList internalPrimaryKeyNames() const { return m_internalPrimaryKeyNames; }
    void setInternalPrimaryKeyNames(const QStringList& value) { m_internalPrimaryKeyNames = value; }
    // The connection's enumeration types when the helper was made.
    QList<PostgresEnumTypeHelperDetails> internalEnumTypes() const { return m_internalEnumTypes; }
    void setInternalEnumTypes(const QList<PostgresEnumTypeHelperDetails>& value) { m_internalEnumTypes = value; }

private:
    // The enumeration of the column's type, if it is one.
    const PostgresEnumTypeHelperDetails* enumerationOfColumn(qint64 columnIndex) const;
    qint64 columnTypeId(qint64 columnIndex) const;

    QStringList m_internalPrimaryKeyNames;
    QList<PostgresEnumTypeHelperDetails> m_internalEnumTypes;
};
