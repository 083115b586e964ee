/*
 * Declares the base of the foreign-key actions, which keeps the key model and leaves the making of
 * queries to derived classes.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class SnowflakeForeignKeyModel;

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableForeignKeyAction : public MorrowSnowflakeAlterTableAction {
public:
    SnowflakeAlterTableForeignKeyAction(const QStringList& tablePath, std::shared_ptr<SnowflakeForeignKeyModel> key,
                                        std::shared_ptr<MorrowDBC> dbc);
    // Derived actions read the edited key through this model's modifiedKey.
    const std::shared_ptr<SnowflakeForeignKeyModel>& foreignKeyModel() const { return m_key; }
    bool isNewEntry() const override;
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;
    // "ALTER TABLE path DROP CONSTRAINT name".
    QString dropStatement() const;

private:
    // The pointer is fixed, but the model is shared, so later edits to it show when queries are
    // made.
    const std::shared_ptr<SnowflakeForeignKeyModel> m_key;
};
