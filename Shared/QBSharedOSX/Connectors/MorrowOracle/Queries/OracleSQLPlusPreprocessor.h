#pragma once

#include "MorrowOracleExport.h"

#include <QBCore/Platform/QBRange.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MorrowDBC;

// Turns one statement of an Oracle script into the text the server runs:
// SQL*Plus directives (SET, PROMPT, SPOOL, DEFINE, ...) and REM lines in
// front of the SQL are dropped, and so is a closing "/". A statement with
// nothing to run comes back empty. SET TRANSACTION is SQL and is kept; the
// commands that would leave the script or run another (EXIT, QUIT, "@",
// START, HOST) are dropped and named by skippedCommands, so the run can
// say they did not run. SET values are recorded in sqlPlusSettings.
class MORROWORACLE_EXPORT OracleSQLPlusPreprocessor {
public:
    explicit OracleSQLPlusPreprocessor(std::shared_ptr<MorrowDBC> dbc);

    QString processScript(const QString& statement);
    // The commands of the last statement that a script run cannot do.
    const QStringList& skippedCommands() const { return m_skippedCommands; }

    QHash<QString, QString> sqlPlusSettings() const { return m_sqlPlusSettings; }
    void resetSettings();
    void processSets(const QString& text);
    void calculateLineRangesFromScript(const QString& text);
    // 1-based; QBNotFound for an index on no line (past the end, or a line feed).
    qint64 lineNumberForCharacterIndex(qint64 index) const;
    const QList<QBRange>& lineRanges() const { return m_lineRanges; }

private:
    QHash<QString, QString> m_sqlPlusSettings;
    QList<QBRange> m_lineRanges;
    QStringList m_skippedCommands;
    std::shared_ptr<MorrowDBC> m_dbc;
};
