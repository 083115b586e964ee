#include "Export/SQLiteDocumentExportHelper.h"

#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableManager.h"
#include "SQLiteTestSupport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteDocumentExportHelper;

TEST(SQLiteDocumentExportHelper, SeparatorsAndInitialTicks)
{
    const QList<std::pair<QString, QChar>> separators = {
        {QStringLiteral(";"), u';'},         {QStringLiteral("tab"), u'\t'}, {QStringLiteral("Semicolon"), u';'},
        {QStringLiteral("PIPE"), u'|'},      {QStringLiteral("Comma"), u','}, {QString(), u','},
        {QStringLiteral("anything"), u','}, {QStringLiteral("\t"), u'\t'},
    };
    for (const auto& [text, expected] : separators)
        EXPECT_EQ(separatorForText(text), expected) << text.toStdString();

    const QStringList names = {QStringLiteral("Orders"), QStringLiteral("items"), QStringLiteral("ORDERS")};
    EXPECT_EQ(initialCheckStates(names, QStringLiteral("orders")), (QList<bool>{true, false, true}));
    EXPECT_EQ(initialCheckStates(names, QString()), (QList<bool>{true, true, true}));
    EXPECT_EQ(initialCheckStates({}, QStringLiteral("x")), QList<bool>{});
}

TEST(SQLiteDocumentExportHelper, FilesOfTablesStayInTheChosenFolder)
{
    QTemporaryDir folder;
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("orders"), QStringLiteral("orders.csv")},
        {QStringLiteral("a/b"), QStringLiteral("a_b.csv")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd.csv")},
        {QStringLiteral(".."), QStringLiteral("_...csv")},
        {QStringLiteral("tab\there"), QStringLiteral("tab_here.csv")},
        {QStringLiteral("naïve"), QStringLiteral("naïve.csv")},
    };
    for (const auto& [table, fileName] : cases) {
        const QString path = filePathForTable(root, table, QStringLiteral("csv"));
        EXPECT_EQ(QFileInfo(path).fileName(), fileName) << table.toStdString();
        EXPECT_EQ(QFileInfo(path).absolutePath(), root) << table.toStdString();
    }
}

TEST(SQLiteDocumentExportHelper, RowsOfATableOrItsError)
{
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(folder, {
                                                              QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)"),
                                                              QStringLiteral("CREATE TABLE empty (c)"),
                                                              QStringLiteral("INSERT INTO t VALUES (1, NULL), (2, 'x')"),
                                                          });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    ASSERT_EQ(tables.size(), 2);
    const auto table = tables.at(1)->name() == QStringLiteral("t") ? tables.at(1) : tables.at(0);
    const auto empty = tables.at(1)->name() == QStringLiteral("t") ? tables.at(0) : tables.at(1);

    QList<QVariantList> rows;
    QStringList headers;
    ASSERT_TRUE(dataForTableExport(dbc, table, &rows, &headers));
    EXPECT_EQ(headers, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(isQBNull(rows.at(0).at(1)));
    EXPECT_EQ(rows.at(1).at(1).toString(), QStringLiteral("x"));

    ASSERT_TRUE(dataForTableExport(dbc, empty, &rows, &headers));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_TRUE(headers.isEmpty());

    SQLiteTest::makeDatabase(folder, {QStringLiteral("DROP TABLE t")});
    QBError error;
    EXPECT_FALSE(dataForTableExport(dbc, table, &rows, &headers, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such table")));
}
