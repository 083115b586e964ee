#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>

#include <QString>

#include <memory>

// An Oracle foreign key as the grid and completion read it, with the fields
// a key editor would use.
class MORROWORACLE_EXPORT OracleForeignKeyModel : public MorrowForeignKeyModel {
public:
    OracleForeignKeyModel() = default;
    ~OracleForeignKeyModel() override;

    QString keyName;
    QString onUpdate;
    QString onDelete;
    bool isNewKey = false;
    std::shared_ptr<OracleForeignKeyModel> modifiedKey;

    // Also copies the four fields and the modified key.
    std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const override;
    // Name, rules and flag exactly; paths ignoring case; pairs in order.
    // The modified key takes no part.
    bool operator==(const OracleForeignKeyModel& other) const;

protected:
    std::shared_ptr<MorrowForeignKeyModel> makeInstance() const override;
};
