#include "Export/MySQLExportSchemaCreationLogic.h"

#include "Export/MySQLExportLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

QString MySQLExportSchemaCreationLogic::scriptPrologue() const
{
    return QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n"
                          "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE=%1;\r\n\r\n")
        .arg(MySQLExport::mySQLModeWithBackslashEscapes);
}

QString MySQLExportSchemaCreationLogic::scriptEpilogue() const
{
    return QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\r\nSET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n");
}
