#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Operations/MySQLCollation.h>
#include <MorrowMySQLMacOS/Operations/MySQLCharacterSet.h>
#include <MorrowMySQLMacOS/Operations/MySQLEngineOptions.h>
#include <MorrowMySQLMacOS/Operations/CreateMySQLDatabaseDelegate.h>

#include <memory>

class MorrowDBC;

// The server side of the database sheet for one connection: the character
// sets and collations the server offers with the pair to preselect, and the
// CREATE or ALTER DATABASE statement of the user's choice. Each call runs
// through the pool on the calling thread (the sheet calls from workers).
class MORROWMYSQLMACOS_EXPORT MorrowMySQLAlterDatabaseHelper : public CreateMySQLDatabaseDelegate {
public:
    static QString errorDomain() { return QStringLiteral("MorrowMySQLAlterDatabaseHelperErrorDomain"); }

    explicit MorrowMySQLAlterDatabaseHelper(std::shared_ptr<MorrowDBC> dbc);
    ~MorrowMySQLAlterDatabaseHelper() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    std::optional<MySQLEngineOptions> getEngineOptions(int action) override;
    bool applyChangesWithDatabaseAction(int action, const QString& databaseName, const MySQLCharacterSet& characterSet,
                                        const MySQLCollation& collation, QBError* error) override;

    // The statement, or nothing with the error (-2 for a missing name or a
    // name that is no plain identifier, -1 for an unknown action).
    static std::optional<QString> statementForAction(int action, const QString& databaseName, const QString& characterSet,
                                                     const QString& collation, QBError* error = nullptr);
    // How the server marks a default collation: "yes", "true" or "y" in any case.
    static bool isDefaultMark(const QString& text);
    // The server's rows (character set, description, collation, default
    // mark) made into options for the action with the current pair (alter:
    // the database's; create: the server's defaults).
    static MySQLEngineOptions optionsFromRows(int action, const QList<QStringList>& rows, const QString& currentCharacterSet,
                                              const QString& currentCollation);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
