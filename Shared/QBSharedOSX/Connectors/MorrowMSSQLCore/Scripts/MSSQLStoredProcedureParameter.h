#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;

// One parameter of the execute-procedure sheet and the script that runs the
// procedure with them.
class MORROWMSSQLCORE_EXPORT MSSQLStoredProcedureParameter {
public:
    QString parameterName; // with its "@"
    QString parameterType; // as the catalogue gives it, nvarchar(50) included
    bool parameterIsOutput = false;
    bool passNull = false;
    QString parameterValue;

    // DECLARE of the return value and the outputs, EXEC with named
    // arguments (outputs passed as OUTPUT), SELECT of what came back. A
    // parameter without a value that does not pass NULL is left out. Values
    // of numeric types go bare when they are numbers; every other value is a
    // quoted literal.
    static QString generateQueryForProcedure(const QStringList& procedurePath,
                                             const QList<MSSQLStoredProcedureParameter>& parameters,
                                             const std::shared_ptr<MorrowDBC>& dbc);
};
