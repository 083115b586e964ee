#include "ScriptedTable.h"

#include "ScriptedClient.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>

namespace {

// A table name as a statement writes it, without the quotes of any dialect.
QString scriptedTableName(const QString& word)
{
    QString name = word;
    if (name.endsWith(u';'))
        name.chop(1);
    static const QString quotes = QStringLiteral("\"`[]");
    while (!name.isEmpty() && quotes.contains(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && quotes.contains(name.back()))
        name.chop(1);
    return name;
}

} // namespace

std::shared_ptr<DatabaseResultSet> scriptedTableStatement(ScriptedServer& server, const QString& sql)
{
    const QStringList words = sql.simplified().split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0).toUpper();
    QString name;
    if (verb == QLatin1String("SELECT") && words.value(1) == QLatin1String("*")
        && words.value(2).toUpper() == QLatin1String("FROM"))
        name = words.value(3);
    else if (verb == QLatin1String("UPDATE"))
        name = words.value(1);
    else if (verb == QLatin1String("DELETE") && words.value(1).toUpper() == QLatin1String("FROM"))
        name = words.value(2);
    const auto table = server.tables.constFind(scriptedTableName(name));
    if (name.isEmpty() || table == server.tables.cend())
        return nullptr;
    if (verb == QLatin1String("SELECT"))
        return std::make_shared<ScriptedTableResultSet>(*table);
    ScriptedResultSet::Script changed;
    changed.affectedRows = 1;
    return std::make_shared<ScriptedResultSet>(changed, nullptr);
}

ScriptedTableResultSet::ScriptedTableResultSet(ScriptedTable table)
    : ScriptedResultSet(Script(), nullptr)
    , m_table(std::move(table))
{
}

bool ScriptedTableResultSet::next(QBError*)
{
    if (m_row >= m_table.rows.size())
        return false;
    ++m_row;
    return true;
}

QVariantList ScriptedTableResultSet::columnTypes()
{
    QVariantList types;
    for (const QString& type : std::as_const(m_table.types))
        types.append(type);
    return types;
}

QVariant ScriptedTableResultSet::objectForColumnIndex(quint64 index)
{
    if (m_row == 0 || m_row > m_table.rows.size())
        return {};
    return m_table.rows.at(m_row - 1).value(qsizetype(index));
}

void ScriptedTableResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    for (quint64 column = 0; column < columnCount(); ++column) {
        const QVariant value = objectForColumnIndex(column);
        if (QBVariant::numberKind(value) == QBVariant::NumberKind::Decimal) {
            // As a driver hands a DECIMAL over: its text.
            const QByteArray text = value.value<QBDecimal>().text();
            batch.addDecimal(text.constData(), text.size());
        } else {
            batch.addValue(value);
        }
    }
    batch.finishRow();
}
