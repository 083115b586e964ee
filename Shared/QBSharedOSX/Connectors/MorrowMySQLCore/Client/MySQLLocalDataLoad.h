#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QByteArray>
#include <QString>

class MySQLClient;
class QBError;

// One LOAD DATA LOCAL INFILE statement whose "file" is bytes the program
// holds: for the statement's run only, the client library's local-infile
// callbacks serve those bytes when the server asks for the statement's own
// name, and refuse any other name; the library's own handling is back once
// it ends. No file is read or written. The statement's warnings are counted
// right after it, before any other statement.
class MORROWMYSQLCORE_EXPORT MySQLLocalDataLoad {
public:
    // The name the statement gives its file (unique to this load).
    MySQLLocalDataLoad();
    const QString& fileName() const { return m_fileName; }

    // Runs the statement (naming fileName()) with data as the file; false
    // with the server's error. *warnings gets the statement's warning count.
    bool run(MySQLClient& client, const QString& statement, const QByteArray& data, unsigned int* warnings,
             QBError* error = nullptr);

private:
    QString m_fileName;
};
