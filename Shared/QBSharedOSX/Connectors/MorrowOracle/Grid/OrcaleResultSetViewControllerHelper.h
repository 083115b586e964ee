#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include <memory>

// The Oracle connector's helper of one result grid: the source table's
// primary and foreign keys, loaded off the main thread and reported to the
// delegate on it (only loads that succeeded are cached, so a failure is
// asked again by the next grid), the columns' kinds from the driver's type
// names, and the UPDATE and DELETE of edited rows.
class MORROWORACLE_EXPORT OrcaleResultSetViewControllerHelper
    : public MorrowResultSetViewControllerHelper,
      public std::enable_shared_from_this<OrcaleResultSetViewControllerHelper> {
public:
    // Longer statements are not worth a catalogue query for their keys.
    static constexpr qsizetype longestKeyedStatement = 1000;

    explicit OrcaleResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc);
    ~OrcaleResultSetViewControllerHelper() override;

    // A lone table name is in the user's schema; the delegate gets that path.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    void beginLoadingForeignKeys(const QStringList& tablePath);
    // Numbers are decimals, DATE and TIMESTAMP columns dates, character columns text.
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    std::shared_ptr<MorrowQueryLoader> createQueryLoaderForDeleteFromTablePath(const QStringList& tablePath,
                                                                               const QStringList& columns,
                                                                               const QList<QVariantList>& data) override;
    // The key columns of a [schema, table] path; nothing when the catalogue could not be read.
    static std::optional<QStringList> readPrimaryKeys(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& path);

    static qint64 gridDataTypeForOracleType(const QString& typeName, const QVariant& value);

private:
    QStringList completedPath(const QStringList& tablePath) const;
};
