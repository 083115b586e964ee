/*
 * Declares the designer's foreign key: the base class holds the column pairs and table paths, this
 * one adds name, rules, comment and the SQL for them. Edits live in a second key of the same type,
 * reached through modifiedKey().
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresDesignerModels.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWPOSTGRESCORE_EXPORT PostgresForeignKeyModel : public MorrowForeignKeyModel,
                                                          public std::enable_shared_from_this<PostgresForeignKeyModel> {
public:
    PostgresForeignKeyModel() = default;
    ~PostgresForeignKeyModel() override;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    // The same copy as copyWithZone(), already cast to this type.
    std::shared_ptr<PostgresForeignKeyModel> copy() const;
    bool operator==(const PostgresForeignKeyModel& other) const;
    void addNewColumn();
    void removeColumnAtIndex(qsizetype index);

    // "ADD CONSTRAINT name FOREIGN KEY (...) REFERENCES path (...)", its rules, ";".
    QString constraintClause(const std::shared_ptr<MorrowDBC>& dbc) const;
    // The statements are to be run in the order returned; oldKey may be null.
    QStringList creationQuery(const QStringList& tablePath, const PostgresForeignKeyModel* oldKey,
                              const std::shared_ptr<MorrowDBC>& dbc) const;

    QString keyName;
    // Both rules hold the SQL words, such as CASCADE; empty or NO ACTION leaves the clause out.
    QString onUpdate;
    QString onDelete;
    QString comment;
    // While set, creationQuery() drops no old constraint.
    bool isNewKey = false;
    std::shared_ptr<PostgresForeignKeyModel> modifiedKey() const { return m_modified.get(*this); }
    void setModifiedKey(const std::shared_ptr<PostgresForeignKeyModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;

private:
    PostgresModifiedVersion<PostgresForeignKeyModel> m_modified;
};
