/*
 * Describes one foreign key of a table in the designer. Column pairs and table paths come from the
 * base class, while the name, the rules and the edited version are kept here.
 */
#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <memory>

// Instances must be owned by a shared_ptr before shared_from_this() is used on them.
class MORROWMSSQLCORE_EXPORT MSSQLForeignKeyModel : public MorrowForeignKeyModel,
                                                    public std::enable_shared_from_this<MSSQLForeignKeyModel> {
public:
    MSSQLForeignKeyModel() = default;
    ~MSSQLForeignKeyModel() override;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    // The same copy as copyWithZone(), already cast to this type.
    std::shared_ptr<MSSQLForeignKeyModel> copy() const;
    // Absent texts count as empty; the edited copy takes no part.
    bool operator==(const MSSQLForeignKeyModel& other) const;

    bool isNewKey = false;
    QString keyName;
    // Empty or NO ACTION in either rule leaves its ON clause out of the script.
    QString onUpdate;
    QString onDelete;
    std::shared_ptr<MSSQLForeignKeyModel> modifiedKey() const { return m_modified.get(*this); }
    void setModifiedKey(const std::shared_ptr<MSSQLForeignKeyModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;

private:
    MorrowModifiedVersion<MSSQLForeignKeyModel> m_modified;
};
