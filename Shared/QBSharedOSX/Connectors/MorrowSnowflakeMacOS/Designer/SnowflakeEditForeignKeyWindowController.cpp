/*
 * Connects the shared foreign key sheet to Snowflake: it gives the base class the rule titles and
 * two loader functions, and moves the name and rules between the sheet and the key model. The
 * loaders are static and use only their arguments, so they can run on a worker without touching
 * the sheet. Each one fetches its rows through the connection pool and sorts them without case
 * before returning.
 */
#include "Designer/SnowflakeEditForeignKeyWindowController.h"

#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeForeignKeyModel.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerTableView.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>

#include <QHeaderView>

#include <algorithm>

// The base class is built before the members, so it receives key while the pointer is still set;
// the move into m_localEntry comes after. Both then refer to the same model.
SnowflakeEditForeignKeyWindowController::SnowflakeEditForeignKeyWindowController(std::shared_ptr<SnowflakeForeignKeyModel> key,
                                                                                 const QStringList& tablePath, QWidget* parent)
    : MorrowDesignerForeignKeySheet(key, tablePath, {ruleTitles(), &loadTargetTables, &loadColumnsForTable}, parent)
    , m_localEntry(std::move(key))
{
    foreignKeySegmentedControl()->setEnabled(false, 1);
    foreignKeyDataTableView()->horizontalHeader()->setStretchLastSection(true);
}

SnowflakeEditForeignKeyWindowController::~SnowflakeEditForeignKeyWindowController() = default;

void SnowflakeEditForeignKeyWindowController::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    // Null is passed on as it is, since there is nothing to copy.
    MorrowDesignerForeignKeySheet::setDbc(dbc ? dbc->copyWithZone() : nullptr);
}

const QStringList& SnowflakeEditForeignKeyWindowController::ruleTitles()
{
    // As Snowflake spells them; NO ACTION is its default and item 0.
    static const QStringList titles{QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                                    QStringLiteral("SET DEFAULT"), QStringLiteral("RESTRICT")};
    // The list is static, so the returned reference stays valid for the life of the program.
    return titles;
}

MorrowDesignerForeignKeySheet::KeyTexts SnowflakeEditForeignKeyWindowController::keyTexts() const
{
    // The values are matched to KeyTexts by position. The two rules are both texts, so swapping
    // them would exchange the update and delete rules unnoticed.
    return {m_localEntry->keyName, m_localEntry->onUpdate, m_localEntry->onDelete};
}

void SnowflakeEditForeignKeyWindowController::storeKeyTexts(const KeyTexts& texts)
{
    m_localEntry->keyName = texts.name;
    m_localEntry->onUpdate = texts.onUpdate;
    m_localEntry->onDelete = texts.onDelete;
}

QList<QStringList> SnowflakeEditForeignKeyWindowController::loadTargetTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QList<QStringList> tables;
    if (!dbc)
        return tables;
    // The block fills the local list by reference and the list is sorted right after, so this
    // relies on the pool call returning only when the block is done.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from an empty list, so a block that is run again does not list tables twice.
            tables.clear();
            // The tree's list read as the tree reads it: schema, then name.
            const std::optional<QString> sql = SnowflakeScript::namedQuery(
                dbc, QStringLiteral("DatabaseTree_ListTables"), {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(QString())}},
                blockError);
            if (!sql)
                return;
            // A null result skips the loop and leaves the list empty; the reason is left to
            // blockError.
            const auto rows = SnowflakeScript::run(*client, *sql, blockError);
            while (rows && rows->next(blockError))
                tables.append({rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())});
        },
        QStringLiteral("SnowflakeEditForeignKeyWindowController:loadTargetTables:"), dbc, error);
    // The joined texts are compared, so ["a", "y"] comes before ["B", "x"]. Paths that differ only
    // in case compare as equal, and std::sort promises no order between them.
    std::sort(tables.begin(), tables.end(),
              [](const QStringList& a, const QStringList& b) { return a.join(u'.').compare(b.join(u'.'), Qt::CaseInsensitive) < 0; });
    return tables;
}

QStringList SnowflakeEditForeignKeyWindowController::loadColumnsForTable(const QStringList& tablePath,
                                                                         const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QStringList names;
    // An empty path must be turned away here, because last() and first() below need at least one
    // part.
    if (!dbc || tablePath.isEmpty())
        return names;
    // The names stand inside single-quoted literals, so their quotes have to be doubled. Both are
    // filled in one pass, so a "%2" in a table name is not replaced.
    const QString sql = QStringLiteral("SELECT * from information_schema.columns where TABLE_NAME = '%1' AND TABLE_SCHEMA = '%2' "
                                       "order by ordinal_position")
                            .arg(SnowflakeScript::quoteDoubled(tablePath.last()), SnowflakeScript::quoteDoubled(tablePath.first()));
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names.clear();
            const auto rows = SnowflakeScript::run(*client, sql, blockError);
            // Index 3 is COLUMN_NAME, after the catalogue, schema and table names. It depends on
            // the SELECT * above: a narrower column list would need another index.
            while (rows && rows->next(blockError))
                names.append(rows->stringForColumnIndex(3).value_or(QString()));
        },
        QStringLiteral("SnowflakeEditForeignKeyWindowController:loadColumnsForTable:"), dbc, error);
    // Replaces the ordinal order of the query with an order by name.
    sortWithoutCase(names);
    return names;
}

#include "moc_SnowflakeEditForeignKeyWindowController.cpp"
