#pragma once

#include <MorrowCore/Client/MorrowFillRule.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class MorrowDBC;

// What a connector tells the conformance suite about itself. The suite calls
// every operation the pool, the query tab, the grid and the tree call on a
// connector, through the same doors they use, and checks the contract of each.
// A connector's test program instantiates it:
//
//   INSTANTIATE_TEST_SUITE_P(SQLite, MorrowConnectorConformance,
//                            ::testing::Values(sqliteConformanceTarget()),
//                            MorrowConnectorConformance::targetName);
//
// The optional facts may stay empty when the connector does not offer the
// feature; the tests that need them are then skipped with a reason.
struct MorrowConformanceTarget {
    std::string name;
    // Fresh connection details for one test, whose server is ready (a new
    // database file, a database of a running test server).
    std::function<std::shared_ptr<MorrowDBC>()> makeDetails;
    // The rule the connector's runs hand rows over by.
    MorrowFillRule fillRule;
    // A statement of that many rows whose first column counts from 1.
    std::function<QString(int rows)> rowsStatement;
    // A statement of one row, and the values the connector gives for it
    // (compared by kind and value).
    QString valuesStatement;
    QVariantList values;
    // A statement the server refuses, and a text its error description holds.
    QString failingStatement;
    QString errorText;
    // A statement whose rows keep coming until it is cancelled.
    QString endlessStatement;
    // A database listDatabases names (empty where the connector's tree lists
    // its databases itself and listDatabases answers none).
    QString databaseName;

    // Optional.
    // Every value reaches the grid as text (ClickHouse's): counts are read
    // from their text; numberFor… still answers numbers.
    bool valuesAreText = false;
    // A text column type: the suite makes a table with awkward names through
    // the escaper, writes an awkward text and reads it back.
    QString textColumnType;
    // The path of a table of that name in the details' database.
    std::function<QStringList(const QString& table)> tablePath;
    // Where the test server speaks another dialect than the connector's
    // scripts (Oracle's, run on PostgreSQL): the statement the server runs for
    // a script loader's text. Unset, the text runs as it is.
    std::function<QString(const QString& script)> scriptOnServer;
    // Catalogue queries the connector must have (QBSystemDatabaseQueryHelper).
    QStringList systemQueryTitles;
    // A statement that makes the client lose its connection.
    QString losingStatement;
    // A statement reading rows (integer key, DECIMAL(38,10) amount) from the
    // table at decimalTablePath, whose key column it names first, and the
    // amounts' texts as the server sends them, in row order. The suite checks
    // them through the grid's doors: kind, display, sort, copy as INSERT and
    // the UPDATE of an edit.
    QString decimalStatement;
    QStringList decimalTablePath;
    QStringList decimalAmounts;
};

class MorrowConnectorConformance : public ::testing::TestWithParam<MorrowConformanceTarget> {
public:
    static std::string targetName(const ::testing::TestParamInfo<MorrowConformanceTarget>& info)
    {
        return info.param.name;
    }

protected:
    void SetUp() override;

    const MorrowConformanceTarget& target() const { return GetParam(); }
    // A count as the connector gives it, as a number.
    QVariant countOf(const QVariant& value) const;
    std::shared_ptr<MorrowDBC> m_dbc;
};

inline void PrintTo(const MorrowConformanceTarget& target, std::ostream* out)
{
    *out << target.name;
}
