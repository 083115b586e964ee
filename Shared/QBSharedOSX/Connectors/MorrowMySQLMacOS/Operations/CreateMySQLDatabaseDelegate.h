#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Sheets/MorrowCreateDatabaseWindowController.h>

#include <QString>

#include <optional>
#include <MorrowMySQLMacOS/Operations/MySQLCollation.h>
#include <MorrowMySQLMacOS/Operations/MySQLCharacterSet.h>
#include <MorrowMySQLMacOS/Operations/MySQLEngineOptions.h>

class QBError;

// The server side of the database sheet. Both operations may wait on the
// server; the sheet calls them on workers.
class MORROWMYSQLMACOS_EXPORT CreateMySQLDatabaseDelegate {
public:
    virtual ~CreateMySQLDatabaseDelegate();
    // The character sets and collations offered, with the pair to preselect;
    // nothing when they could not be read.
    virtual std::optional<MySQLEngineOptions> getEngineOptions(int action) = 0;
    // Runs CREATE or ALTER DATABASE; false with the error when it did not run.
    virtual bool applyChangesWithDatabaseAction(int action, const QString& databaseName, const MySQLCharacterSet& characterSet,
                                                const MySQLCollation& collation, QBError* error) = 0;
};
