#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Escaping/OracleEscaper.h"
#include "Grid/OracleSQLCopyAsInsertHelper.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>

#include <gtest/gtest.h>

namespace OracleCopyAsInsertTest {

// The grid's side: cells of rows in order, literals through the escaper.
struct CopiedGrid {
    QStringList headers;
    QList<QVariantList> rows;

    // Two kinds of missing value are kept apart. An invalid QVariant is a cell that was not
    // selected and is never passed on, while a QVariant holding nullptr is passed on and becomes
    // NULL.
    QString copy(const QString& table) const
    {
        auto details = std::make_shared<OracleDatabaseConnectionDetails>();
        const auto helper = details->createCopyAsInsertHelper();
        const auto escaper = details->escaper();
        QList<QBRowAndCol> cells;
        for (qint64 row = 0; row < rows.size(); ++row) {
            for (qint64 column = 0; column < rows.at(row).size(); ++column) {
                if (rows.at(row).at(column).isValid())
                    cells.append(QBRowAndCol(row, column));
            }
        }
        // The callbacks receive row and column positions, not values, so they look the value up in
        // rows, and headers must be in the same column order.
        return helper->generateBatchInsertStatement(
            cells, table, headers,
            [this, escaper](qint64 row, qint64 column) -> std::optional<QString> {
                const QVariant value = rows.at(row).at(column);
                // No literal at all tells the helper to write NULL itself, so the escaper never
                // sees the null.
                if (value.metaType().id() == QMetaType::Nullptr)
                    return std::nullopt;
                return escaper->escapeColumnValue(value);
            },
            [escaper](const QString& name) { return escaper->escapeObject(name); });
    }
};

} // namespace OracleCopyAsInsertTest

using namespace OracleCopyAsInsertTest;

TEST(OracleSQLCopyAsInsertHelper, RowsBecomeInsertAllBatches)
{
    // The copy helper is obtained through the connection details, so this first makes sure that
    // they hand out the Oracle one.
    ASSERT_TRUE(dynamic_cast<OracleSQLCopyAsInsertHelper*>(
        std::make_shared<OracleDatabaseConnectionDetails>()->createCopyAsInsertHelper().get()));
    const CopiedGrid two{{QStringLiteral("ID"), QStringLiteral("NAME")},
                         {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}}};
    // A single arg() call replaces both %1 markers, since it fills every occurrence of the lowest
    // number.
    const QString body = QStringLiteral("\tINTO %1 (ID, NAME) VALUES (1, 'a')\r\n\tINTO %1 (ID, NAME) VALUES (2, 'b')");
    struct Case {
        const char* table;
        QString text;
    };
    // A usable name is written as given, whereas dual is replaced by the <TABLE> placeholder for
    // the user to fill in.
    const Case cases[] = {
        {"HR.EMP", QStringLiteral("-- Insert batch #1\r\nINSERT ALL\r\n") + body.arg(QStringLiteral("HR.EMP")) +
                       QStringLiteral("\r\nSELECT * FROM DUAL;")},
        {"dual", QStringLiteral("-- Insert batch #1\r\nINSERT ALL\r\n") + body.arg(QStringLiteral("<TABLE>")) +
                     QStringLiteral("\r\nSELECT * FROM DUAL;")},
        {"", QStringLiteral("-- Insert batch #1\r\nINSERT ALL\r\n") + body.arg(QStringLiteral("<TABLE>")) +
                 QStringLiteral("\r\nSELECT * FROM DUAL;")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.table);
        EXPECT_EQ(two.copy(QLatin1String(test.table)).toStdString(), test.text.toStdString());
    }

    // Another set of columns is a group of its own; a line break stays in
    // its literal, a missing value is NULL, names are escaped.
    const CopiedGrid mixed{{QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("Order Date")},
                           {{1, QStringLiteral("two\nlines"), QVariant::fromValue(nullptr)},
                            {QVariant(), QStringLiteral("only name"), QVariant()}}};
    // Row 0 has three cells and row 1 only NAME, so they need different column lists. Both groups
    // still share one INSERT ALL, parted by a blank line, and the closing SELECT appears once.
    EXPECT_EQ(mixed.copy(QStringLiteral("HR.EMP")).toStdString(),
              "-- Insert batch #1\r\nINSERT ALL\r\n"
              "\tINTO HR.EMP (ID, NAME, \"Order Date\") VALUES (1, 'two\nlines', NULL)\r\n\r\n"
              "\tINTO HR.EMP (NAME) VALUES ('only name')\r\n"
              "SELECT * FROM DUAL;");
}

// 2000 rows split into 999 + 1000 + 1, which is why a third batch exists for a single row.
TEST(OracleSQLCopyAsInsertHelper, TheFirstBatchHoldsOneRowLessThanTheOthers)
{
    CopiedGrid many{{QStringLiteral("ID")}, {}};
    for (int i = 1; i <= 2000; ++i)
        many.rows.append(QVariantList{i});
    const QString text = many.copy(QStringLiteral("HR.EMP"));
    // Splitting removes the marker, so each part begins with its batch number. The empty piece
    // before the first marker is skipped, which makes index 0 the first batch.
    const QStringList batches = text.split(QStringLiteral("-- Insert batch #"), Qt::SkipEmptyParts);
    ASSERT_EQ(batches.size(), 3);
    EXPECT_TRUE(batches.at(1).startsWith(QLatin1String("2\r\n")));
    EXPECT_TRUE(batches.at(2).startsWith(QLatin1String("3\r\n")));
    EXPECT_EQ(batches.at(0).count(QStringLiteral("\tINTO")), 999);
    EXPECT_EQ(batches.at(1).count(QStringLiteral("\tINTO")), 1000);
    EXPECT_EQ(batches.at(2).count(QStringLiteral("\tINTO")), 1);
    EXPECT_TRUE(batches.at(2).contains(QStringLiteral("VALUES (2000)\r\nSELECT * FROM DUAL;")));

    // Each batch is one statement of the script.
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    QStringList statements;
    // Pieces holding only whitespace are ignored, so the count covers real statements.
    for (const auto& statement : details->createQuerySplitter(true)->doSplitQuery(text)) {
        if (!statement->targetQuery().trimmed().isEmpty())
            statements.append(statement->targetQuery());
    }
    ASSERT_EQ(statements.size(), 3);
    // The semicolon is still part of the statement's text after splitting.
    for (const QString& statement : statements)
        EXPECT_TRUE(statement.trimmed().endsWith(QLatin1String("SELECT * FROM DUAL;")));
}
