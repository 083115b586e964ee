#include "Export/MySQLExportSchemaCreationLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

MySQLExportSchemaCreationLogic::MySQLExportSchemaCreationLogic(bool literalsWithoutBackslashEscapes)
    : m_literalsWithoutBackslashEscapes(literalsWithoutBackslashEscapes)
{
}

QString MySQLExportSchemaCreationLogic::scriptPrologue() const
{
    QString prologue = QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n");
    if (m_literalsWithoutBackslashEscapes)
        prologue += QStringLiteral("SET @OLD_SQL_MODE=@@SQL_MODE, "
                                   "SQL_MODE=CONCAT_WS(',', NULLIF(@@SQL_MODE, ''), 'NO_BACKSLASH_ESCAPES');\r\n");
    return prologue + QStringLiteral("\r\n");
}

QString MySQLExportSchemaCreationLogic::scriptEpilogue() const
{
    QString epilogue;
    if (m_literalsWithoutBackslashEscapes)
        epilogue += QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\r\n");
    return epilogue + QStringLiteral("SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n");
}
