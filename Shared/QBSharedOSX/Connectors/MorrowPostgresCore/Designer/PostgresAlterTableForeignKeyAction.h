/*
 * Base of the alter and drop actions for foreign keys; they read the key and table from here and
 * add their own SQL.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresForeignKeyModel.h>

#include <QStringList>

#include <memory>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>

class MORROWPOSTGRESCORE_EXPORT PostgresAlterTableForeignKeyAction : public MorrowPostgresAlterTableAction {
public:
    PostgresAlterTableForeignKeyAction(const QStringList& tablePath, std::shared_ptr<PostgresForeignKeyModel> key,
                                       std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<PostgresForeignKeyModel>& foreignKeyModel() const { return m_key; }
    const QStringList& tablePath() const override { return m_tablePath; }
    /* Dereferences the key, which must therefore not be null. */
    bool isNewEntry() const override { return m_key->isNewKey; }
    bool hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const override;

private:
    const QStringList m_tablePath;
    /* The pointer is fixed but the model is not const, so edits made after the action was
       collected still reach the SQL. */
    const std::shared_ptr<PostgresForeignKeyModel> m_key;
};
