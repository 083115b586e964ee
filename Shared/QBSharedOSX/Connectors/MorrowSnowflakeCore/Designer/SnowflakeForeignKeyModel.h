#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>

#include <QString>

// One foreign key of a Snowflake table as the designer edits it; the rules
// are spelt as the server spells them ("NO ACTION", "CASCADE").
class MORROWSNOWFLAKECORE_EXPORT SnowflakeForeignKeyModel : public MorrowForeignKeyModel {
public:
    SnowflakeForeignKeyModel() = default;
    ~SnowflakeForeignKeyModel() override;

    QString keyName;
    QString onUpdate;
    QString onDelete;
    bool isNewKey = false;
    // The edited copy; none for a new key, which is edited in place.
    std::shared_ptr<SnowflakeForeignKeyModel> modifiedKey;

    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    // Name, paths, column pairs, rules and the new flag; not the edited copy.
    bool operator==(const SnowflakeForeignKeyModel& other) const;

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;
};
