#pragma once

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>

#include "ScriptedTable.h"

#include <memory>
#include <optional>

// What the grid asks the scripted connector about a result: column kinds from
// the server's type names, SQL literals for copies as INSERT, typed text made
// an exact number in numeric columns, and the keys of the tables of the
// server's catalogue.
class ScriptedResultSetViewControllerHelper : public MorrowResultSetViewControllerHelper,
                                              public std::enable_shared_from_this<ScriptedResultSetViewControllerHelper> {
public:
    using MorrowResultSetViewControllerHelper::MorrowResultSetViewControllerHelper;

    // Reported on the main thread through the kit, as a server's answer would be.
    void beginLoadingPrimaryKeys(const QStringList& tablePath) override;
    qint64 dataTypeForTableColumn(const QString& columnIdentifier, const QVariant& value) const override;
    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
    QVariant processSetObject(const QVariant& value, qint64 columnIndex) const override;
    std::optional<QString> stringValueForObject(const QVariant& value, qint64 column, bool forInsert,
                                                bool allowTruncate) const override;
    QString updateQueryForTablePath(const QStringList& tablePath, const QString& setClause,
                                    const QString& whereClause) const override;
    std::shared_ptr<QBEnumHelper> enumDetailsForColumn(const QString&) const override { return nullptr; }

    // The grid's kind of a server type name.
    static qint64 dataTypeOfServerType(const QString& type);
};

// Writes the UPDATE and INSERT of one row of a server's table.
class ScriptedEditRowHelper : public QBEditRowHelper {
public:
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>&, QBError* = nullptr) override { return true; }
    QString generateInsert() override;
    QString generateUpdate() override;

private:
    std::optional<ScriptedTable> table() const;
};
