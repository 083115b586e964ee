#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <memory>

class MorrowDBC;

// A foreign key of a MySQL table in the table designer.
class MORROWMYSQLCORE_EXPORT MySQLForeignKeyModel : public MorrowForeignKeyModel,
                                                    public std::enable_shared_from_this<MySQLForeignKeyModel> {
public:
    MySQLForeignKeyModel() = default;
    ~MySQLForeignKeyModel() override;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    std::shared_ptr<MySQLForeignKeyModel> copy() const;
    // Absent name and actions count as empty; the edited copy takes no part.
    bool operator==(const MySQLForeignKeyModel& other) const;

    QString keyName;
    QString onUpdate;
    QString onDelete;
    bool isNewKey = false;
    std::shared_ptr<MySQLForeignKeyModel> modifiedKey() const { return m_modified.get(*this); }
    void setModifiedKey(const std::shared_ptr<MySQLForeignKeyModel>& value) { m_modified.set(*this, value); }

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;

private:
    MorrowModifiedVersion<MySQLForeignKeyModel> m_modified;
};
