#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>

#include <QString>

#include <memory>

class MorrowDBC;

// A foreign key as the result grid and the completion use it: it can turn
// round and write the JOIN between its two tables.
class MORROWCORE_EXPORT MorrowResultsForeignKeyModel : public MorrowForeignKeyModel {
public:
    MorrowResultsForeignKeyModel() = default;
    // The grid's and completion's form of a key a connector's designer loaded:
    // its two tables and its column pairs.
    static std::shared_ptr<MorrowResultsForeignKeyModel> fromKey(const MorrowForeignKeyModel& key);

    // Appends one column pair.
    void addColumnMapping(const QString& localColumn, const QString& targetColumn);
    // Whether a pair's local column is the name, ignoring case.
    bool isColumnPartOfForeignKey(const QString& columnName) const;
    // The key seen from its target table.
    std::shared_ptr<MorrowResultsForeignKeyModel> inverseKey() const;
    // "[parent [AS A] ][JOIN ]target [AS B] ON cond [AND …]" between the key's
    // two tables; the aliases appear when both are one table. Column names are
    // always escaped with the details' escaper, table paths only when asked.
    QString joinClause(const MorrowDBC& dbc, bool escapeTableNames, bool includeSrcTable, bool includeJoin) const;
    QString joinClause(const MorrowDBC& dbc, bool escapeTableNames, bool includeSrcTable, bool includeJoin,
                       const QStringList& parentTablePath, const QStringList& dstTablePath) const;

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;
};
