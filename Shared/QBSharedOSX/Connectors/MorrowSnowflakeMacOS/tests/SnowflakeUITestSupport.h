/*
 * Lets UI tests run with no user at the dialogs and with a scripted table in place of a real one.
 * While a RecordingDialogs object lives, it is the shared dialog provider, so alerts sent there
 * are recorded and answered at once. The scripting function separately loads replies, keyed by
 * statement text, into the caller's ScriptedAnswers. It has to run before the code under test
 * sends those statements.
 */
#pragma once

#include "SnowflakeTestSupport.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QJsonArray>
#include <QStringList>
#include <QWidget>

namespace SnowflakeUITest {

// Answers alerts with their first button and keeps their texts; sheets are
// counted, not shown.
class RecordingDialogs : public QBDialogProvider {
public:
    RecordingDialogs() { QBDialogProvider::setShared(this); }
    // Resets the provider to null, not to an earlier one, so these objects must not be nested:
    // destroying the inner one would leave the outer one uninstalled.
    ~RecordingDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // Both lists grow together, so the same index in each belongs to the same alert. Recording
        // comes before the completion, which keeps the order right if the completion raises
        // another alert.
        alerts.append(alert.messageText);
        informative.append(alert.informativeText);
        // The view is never placed in a window that would own it, so it is freed here. The
        // completion must not use it.
        delete alert.accessoryView;
        // The completion runs before beginAlert returns, so callers see the answer synchronously.
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    // The dialog is neither shown nor deleted; its ownership does not change here.
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    QStringList alerts;
    QStringList informative;
    int sheets = 0;
};

// The catalogue of table S.T: ID (the key), NAME varchar(200) and a nullable
// QTY; an index on NAME and QTY; a foreign key from ID to S.C; tables S.T,
// S.C and "S.O'K".
inline void scriptDesignedTable(SnowflakeTest::ScriptedAnswers& answers)
{
    using SnowflakeTest::ScriptedAnswers;
    QString columns = SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable"));
    columns.replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), QStringLiteral("S.T"));
    // Numbers and flags travel as strings, and absent values as JSON null. The length of NAME
    // appears only inside its type text.
    answers.add(columns, ScriptedAnswers::rows({"name", "type", "max_length", "precision", "scale", "null?", "primary key", "default"},
                                               {QJsonArray{"ID", "NUMBER(38,0)", QJsonValue(), "38", "0", "false", "true", QJsonValue()},
                                                QJsonArray{"NAME", "VARCHAR(200)", QJsonValue(), QJsonValue(), QJsonValue(), "true", "false", QJsonValue()},
                                                QJsonArray{"QTY", "NUMBER(38,0)", QJsonValue(), "38", "0", "true", "false", QJsonValue()}}));
    answers.add(QStringLiteral("SHOW INDEXES IN TABLE S.T"),
                ScriptedAnswers::rows({"created_on", "name", "is_unique", "columns", "table"},
                                      {QJsonArray{"2024-01-01", "IX_T", "N", "[NAME, QTY]", "T"}}));
    // The update and delete rules differ, so mixing them up would be noticeable.
    answers.add(QStringLiteral("SHOW IMPORTED KEYS IN TABLE S.T"),
                ScriptedAnswers::rows({"fk_name", "fk_schema_name", "fk_table_name", "pk_schema_name", "pk_table_name", "update_rule",
                                       "delete_rule", "fk_column_name", "pk_column_name"},
                                      {QJsonArray{"FK_T_C", "S", "T", "S", "C", "NO ACTION", "CASCADE", "ID", "ID"}}));
    answers.add(QStringLiteral("SELECT EXISTS (SELECT 1 FROM S.T)"), ScriptedAnswers::rows({"EXISTS"}, {QJsonArray{"false"}}));
    QString tables = SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListTables"));
    tables.replace(QStringLiteral("{SCHEMA_CLAUSE}"), QString());
    answers.add(tables, ScriptedAnswers::rows({"schema", "name"}, {QJsonArray{"S", "T"}, QJsonArray{"S", "C"}, QJsonArray{"S", "O'K"}}));
    // Doubles single quotes to keep the literal intact: O'K becomes TABLE_NAME = 'O''K'. The copy
    // is needed because replace() edits in place.
    const auto columnsOf = [](const QString& table) {
        return QStringLiteral("SELECT * from information_schema.columns where TABLE_NAME = '%1' AND TABLE_SCHEMA = 'S' order by ordinal_position")
            .arg(QString(table).replace(QLatin1Char('\''), QStringLiteral("''")));
    };
    const QStringList info{"table_catalog", "table_schema", "table_name", "column_name"};
    // The order QTY, ID, NAME differs from the ID, NAME, QTY of the first answer, so a test can
    // tell which one was used.
    answers.add(columnsOf(QStringLiteral("T")), ScriptedAnswers::rows(info, {QJsonArray{"D", "S", "T", "QTY"}, QJsonArray{"D", "S", "T", "ID"},
                                                                           QJsonArray{"D", "S", "T", "NAME"}}));
    answers.add(columnsOf(QStringLiteral("C")), ScriptedAnswers::rows(info, {QJsonArray{"D", "S", "C", "ID"}, QJsonArray{"D", "S", "C", "code"}}));
    answers.add(columnsOf(QStringLiteral("O'K")), ScriptedAnswers::rows(info, {QJsonArray{"D", "S", "O'K", "K1"}}));
}

} // namespace SnowflakeUITest
