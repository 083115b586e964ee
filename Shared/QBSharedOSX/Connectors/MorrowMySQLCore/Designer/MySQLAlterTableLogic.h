#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QString>

// Turns the table designer's actions into ALTER TABLE statements.
class MORROWMYSQLCORE_EXPORT MySQLAlterTableLogic {
public:
    // Whether a separately loaded size is shown after the type. The whole
    // text is compared, so "int(11)" takes a size and "int" does not.
    static bool columnTypeAllowsSize(const QString& type);
    // Whether a size may be written after the type in ADD COLUMN.
    static bool canModifySizeForType(const QString& type);
};
