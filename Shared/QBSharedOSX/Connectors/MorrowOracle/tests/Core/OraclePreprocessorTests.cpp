/*
 * Table-driven checks of what the preprocessor leaves of a statement to send to the server, and of
 * the state it keeps on the way. The first test makes a new preprocessor for each row, so no
 * setting or skipped command passes from one row to the next. The second runs one object through
 * several scripts, because settings, skipped commands and line ranges are read back from the
 * object after the calls that fill them.
 */
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Queries/OracleSQLPlusPreprocessor.h"

#include <QBCore/Platform/QBRange.h>

#include <gtest/gtest.h>

TEST(OracleSQLPlusPreprocessor, KeepsWhatTheServerRuns)
{
    struct Case {
        const char* name;
        QString statement;
        // Qt compares a null and an empty QString as equal, so QString() stands for "nothing left
        // to send" in either form.
        QString sent;
    };
    const QString procedure = QStringLiteral("CREATE PROCEDURE p AS BEGIN NULL; END;");
    // A directive line also drops the code before it: "foo\nSET x\nCOMMIT" leaves only COMMIT. A
    // comment ahead of the directive on the same line stays, but a statement that is nothing but a
    // line comment becomes empty.
    const QList<Case> cases = {
        {"set only", QStringLiteral("SET SERVEROUTPUT ON"), QString()},
        {"prompt", QStringLiteral("PROMPT done;"), QString()},
        {"closing slash", procedure + QStringLiteral("\n/"), procedure},
        {"block keeps semicolons", QStringLiteral("BEGIN NULL; END;"), QStringLiteral("BEGIN NULL; END;")},
        {"slash only", QStringLiteral("/"), QString()},
        {"blank only", QStringLiteral(" \n \n"), QString()},
        {"semicolons only", QStringLiteral(";;"), QString()},
        {"comment only", QStringLiteral("-- nothing"), QString()},
        {"REM line", QStringLiteral("REM note\nSELECT 1 FROM dual;"), QStringLiteral("SELECT 1 FROM dual;")},
        {"comment kept", QStringLiteral("-- note\nSELECT 1 FROM dual;"), QStringLiteral("-- note\nSELECT 1 FROM dual;")},
        {"define line", QStringLiteral("DEFINE x = 1\nSELECT 1 FROM dual"), QStringLiteral("SELECT 1 FROM dual")},
        {"directive and comment", QStringLiteral("/* why */ PROMPT x"), QStringLiteral("/* why */")},
        {"quoted SET", QStringLiteral("SELECT 'SET' FROM dual"), QStringLiteral("SELECT 'SET' FROM dual")},
        {"directive line in code", QStringLiteral("foo\nSET x\nCOMMIT"), QStringLiteral("COMMIT")},
        {"directive after a quote", QStringLiteral("CALL p('a')PROMPT"), QStringLiteral("CALL p('a')PROMPT")},
        // SET TRANSACTION is SQL; EXIT, HOST and @ are not sent.
        {"set transaction", QStringLiteral("SET TRANSACTION READ ONLY;"), QStringLiteral("SET TRANSACTION READ ONLY;")},
        {"exit", QStringLiteral("EXIT"), QString()},
        {"host", QStringLiteral("HOST ls -l"), QString()},
        {"at script", QStringLiteral("@other_script.sql"), QString()},
        {"REMAINING_QTY is a name", QStringLiteral("REMAINING_QTY := 1"), QStringLiteral("REMAINING_QTY := 1")},
    };
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        OracleSQLPlusPreprocessor preprocessor(details);
        EXPECT_EQ(preprocessor.processScript(test.statement), test.sent);
    }
}

TEST(OracleSQLPlusPreprocessor, RecordsSettingsAndUnrunCommands)
{
    OracleSQLPlusPreprocessor preprocessor(std::make_shared<OracleDatabaseConnectionDetails>());
    // Read before any script has run, so 80 is the starting value that resetSettings() has to
    // bring back below.
    EXPECT_EQ(preprocessor.sqlPlusSettings().value(QStringLiteral("LINESIZE")), QStringLiteral("80"));
    // The name is stored in upper case whatever the script wrote, and a SET without a value must
    // leave no entry.
    preprocessor.processScript(QStringLiteral("set linesize 200\nSET SERVEROUTPUT OFF\nSET FEEDBACK"));
    EXPECT_EQ(preprocessor.sqlPlusSettings().value(QStringLiteral("LINESIZE")), QStringLiteral("200"));
    EXPECT_EQ(preprocessor.sqlPlusSettings().value(QStringLiteral("SERVEROUTPUT")), QStringLiteral("OFF"));
    EXPECT_FALSE(preprocessor.sqlPlusSettings().contains(QStringLiteral("FEEDBACK")));
    preprocessor.processScript(QStringLiteral("PROMPT bye\nEXIT SUCCESS"));
    // Only EXIT is recorded, with its argument; PROMPT and the earlier SET lines are not.
    EXPECT_EQ(preprocessor.skippedCommands(), QStringList{QStringLiteral("EXIT SUCCESS")});
    preprocessor.resetSettings();
    EXPECT_EQ(preprocessor.sqlPlusSettings().value(QStringLiteral("LINESIZE")), QStringLiteral("80"));

    // The characters sit at 0-1 and 3-4, the line feeds at 2 and 5. Lines count from 1 and a line
    // feed belongs to none, so index 2 is as unknown as 9, which lies past the end.
    preprocessor.calculateLineRangesFromScript(QStringLiteral("ab\ncd\n"));
    EXPECT_EQ(preprocessor.lineNumberForCharacterIndex(0), 1);
    EXPECT_EQ(preprocessor.lineNumberForCharacterIndex(3), 2);
    EXPECT_EQ(preprocessor.lineNumberForCharacterIndex(2), QBNotFound);
    EXPECT_EQ(preprocessor.lineNumberForCharacterIndex(9), QBNotFound);
}
