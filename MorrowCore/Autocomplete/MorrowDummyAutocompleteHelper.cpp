#include "MorrowDummyAutocompleteHelper.h"

#include "Autocomplete/QBAutocompleteEntry.h"
#include "Client/MorrowDBC.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Timing/MachTimer.h>

#include <QDateTime>

MorrowDummyAutocompleteHelper::MorrowDummyAutocompleteHelper(quint64 tableCount, quint64 columnCount)
    : m_tableCount(tableCount)
    , m_columnCount(columnCount)
{
}

QBAutocompleteEntryCachePtr MorrowDummyAutocompleteHelper::cache() const
{
    std::lock_guard lock(m_mutex);
    return m_cache;
}

void MorrowDummyAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                              LoadFinishedBlock onFinished)
{
    QBLog(QStringLiteral("Initializing QBAutocompleteEntryCache"));
    const MachTimer timer = MachTimer::startTimer();

    const QStringList keywords = dbc ? dbc->sqlKeywords() : QStringList();
    const QStringList functions = dbc ? dbc->sqlFunctions() : QStringList();
    auto cache = std::make_shared<QBAutocompleteEntryCache>(keywords, functions);
    cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    cache->setCacheType(1);
    {
        std::lock_guard lock(m_mutex);
        m_cache = cache;
    }

    const auto sales = createEntryNamed(QStringLiteral("Sales"), QString(), QBCompletionTypeSchemas);
    const auto morrow = createEntryNamed(QStringLiteral("Morrow"), QString(), QBCompletionTypeSchemas);
    QBDatabaseAutocompleteEntryList tables;
    QBDatabaseAutocompleteEntryList columns;
    const auto addTable = [&tables](const QString& name, const QBDatabaseAutocompleteEntryPtr& schema) {
        auto table = createEntryNamed(name, QString(), QBCompletionTypeTables);
        table->setEntryParent(schema);
        schema->addChild(table);
        tables.append(table);
        return table;
    };
    addTable(QStringLiteral("vSalesPerson"), sales);
    addTable(QStringLiteral("bob"), morrow);
    for (quint64 t = 0; t < m_tableCount; ++t) {
        const auto table = addTable(QStringLiteral("table%1").arg(t), morrow);
        for (quint64 c = 0; c < m_columnCount; ++c) {
            auto column = createEntryNamed(QStringLiteral("column%1").arg(c), QString(), QBCompletionTypeColumns);
            column->setEntryParent(table);
            table->addChild(column);
            columns.append(column);
        }
    }
    cache->setSchemas(QBDatabaseAutocompleteEntryList{sales, morrow});
    cache->setTables(tables);
    cache->setColumns(columns);

    if (onFinished)
        onFinished(dbc, QStringList{QStringLiteral("Morrow")}, cache);
    QBLog(QString::asprintf(
        "MorrowDummyAutocompleteHelper - initialize tables took %0.2f seconds.", timer.elapsedSeconds()));
}
