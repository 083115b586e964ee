#include "Schema/SQLiteTableForeignKey.h"

#include "Escaping/SQLiteEscaper.h"
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include "Schema/SQLiteForeignKeyColumnMapping.h"
#include "Schema/SQLiteTable.h"

#include <map>

namespace {

const SQLiteEscaper& foreignKeyEscaper()
{
    static const SQLiteEscaper instance;
    return instance;
}

QString escapedJoined(const QStringList& names)
{
    QStringList escaped;
    for (const QString& name : names)
        escaped.append(foreignKeyEscaper().escapeObject(name));
    return escaped.join(QStringLiteral(", "));
}

} // namespace

SQLiteTableForeignKey::SQLiteTableForeignKey() = default;
SQLiteTableForeignKey::~SQLiteTableForeignKey() = default;

QList<std::shared_ptr<SQLiteTableForeignKey>>
SQLiteTableForeignKey::foreignKeysForTable(const std::shared_ptr<SQLiteTable>& table, const QList<QVariantMap>& lookup,
                                           QBError* /*error*/)
{
    QList<std::shared_ptr<SQLiteTableForeignKey>> keys;
    if (lookup.isEmpty())
        return keys;
    // Ascending ids, so the same table always reads back in the same order.
    std::map<qlonglong, QList<QVariantMap>> groups;
    for (const QVariantMap& row : lookup) {
        const QVariant id = row.value(QStringLiteral("id"));
        // A row without an id cannot be assigned to a key and is dropped.
        if (!id.isValid() || id.isNull())
            continue;
        groups[id.toLongLong()].append(row);
    }
    for (const auto& [id, rows] : groups) {
        // A group comes into being with its first row, so first() is valid. The table and the
        // actions apply to the whole key and are read from this row; the others add just their
        // column pair.
        const QVariantMap& first = rows.first();
        if (!first.contains(QStringLiteral("table")))
            continue;
        Mappings mappings;
        for (const QVariantMap& row : rows)
            mappings.append(std::make_shared<SQLiteForeignKeyColumnMapping>(row.value(QStringLiteral("from")).toString(),
                                                                            row.value(QStringLiteral("to")).toString()));
        auto key = std::make_shared<SQLiteTableForeignKey>();
        key->setColumnMappings(mappings);
        if (table)
            key->setLocalTable(table->name());
        key->setTargetTable(first.value(QStringLiteral("table")).toString());
        QString extra;
        // CASCADE on delete, NO ACTION on update and match NONE give " ON DELETE CASCADE ON UPDATE
        // NO ACTION". NO ACTION is written out, whereas MATCH NONE is left out.
        const QString onDelete = first.value(QStringLiteral("on_delete")).toString();
        const QString onUpdate = first.value(QStringLiteral("on_update")).toString();
        const QString match = first.value(QStringLiteral("match")).toString();
        if (!onDelete.isEmpty())
            extra += QStringLiteral(" ON DELETE %1").arg(onDelete);
        if (!onUpdate.isEmpty())
            extra += QStringLiteral(" ON UPDATE %1").arg(onUpdate);
        if (!match.isEmpty() && match != QStringLiteral("NONE"))
            extra += QStringLiteral(" MATCH %1").arg(match);
        // Without any clause the extra data stays null, which sql() takes as nothing to append.
        if (!extra.isEmpty())
            key->setExtraData(extra);
        keys.append(key);
    }
    return keys;
}

QString SQLiteTableForeignKey::sql() const
{
    QString text = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2")
                       .arg(escapedJoined(localColumns()), foreignKeyEscaper().escapeObject(m_targetTable));
    // A reference to the target's primary key names no columns; "()" would
    // not parse, so the list is left out.
    const QStringList targets = targetColumns();
    // The target list has one entry for each pair, empty where the reference names no column, so
    // its size tells nothing and the entries themselves are looked at.
    bool anyTarget = false;
    for (const QString& target : targets)
        anyTarget = anyTarget || !target.isEmpty();
    if (anyTarget)
        text += QStringLiteral(" (%1)").arg(escapedJoined(targets));
    if (!m_extraData.isEmpty())
        text += u' ' + m_extraData;
    return text;
}

void SQLiteTableForeignKey::addNewMapping()
{
    // The list is edited in a local copy and assigned back. The mapping objects are shared
    // pointers, so the existing pairs stay the same objects.
    Mappings mappings = m_columnMappings;
    mappings.append(
        std::make_shared<SQLiteForeignKeyColumnMapping>(QStringLiteral("new_column"), QStringLiteral("new_column")));
    m_columnMappings = mappings;
}

void SQLiteTableForeignKey::removeColumnAtIndex(qsizetype index)
{
    if (index < 0 || index >= m_columnMappings.size())
        return;
    Mappings mappings = m_columnMappings;
    mappings.removeAt(index);
    m_columnMappings = mappings;
}

std::shared_ptr<SQLiteTableForeignKey> SQLiteTableForeignKey::copyForeignKey() const
{
    auto key = std::make_shared<SQLiteTableForeignKey>();
    // Copies the pointers, not the pairs: a column changed through one key's mapping shows in the
    // other key as well. m_isNewKey keeps its default of false.
    key->m_columnMappings = m_columnMappings;
    key->m_localTable = m_localTable;
    key->m_targetTable = m_targetTable;
    key->m_extraData = m_extraData;
    return key;
}

std::shared_ptr<SQLiteTableForeignKey> SQLiteTableForeignKey::copy() const
{
    // Starts from the sharing copy and then swaps in a list of copied mappings, so edits to either
    // key's pairs leave the other alone. Unlike copyForeignKey(), it carries the new flag over.
    auto key = copyForeignKey();
    key->m_isNewKey = m_isNewKey;
    Mappings mappings;
    for (const auto& mapping : m_columnMappings)
        mappings.append(mapping->copy());
    key->m_columnMappings = mappings;
    return key;
}

QStringList SQLiteTableForeignKey::localColumns() const
{
    // Entry i belongs with entry i of targetColumns(), as both walk the same mapping list; sql()
    // relies on that when it writes the two lists.
    QStringList names;
    for (const auto& mapping : m_columnMappings)
        names.append(mapping->localColumn());
    return names;
}

std::shared_ptr<MorrowResultsForeignKeyModel> SQLiteTableForeignKey::resultsForeignKey(const QString& parentTable) const
{
    auto key = std::make_shared<MorrowResultsForeignKeyModel>();
    // Each path has a single part, the table name, with no schema before it.
    key->setParentTablePath({parentTable});
    key->setTargetTablePath({m_targetTable});
    for (const auto& mapping : m_columnMappings) {
        if (mapping)
            key->addColumnMapping(mapping->localColumn(), mapping->targetColumn());
    }
    return key;
}

QStringList SQLiteTableForeignKey::targetColumns() const
{
    QStringList names;
    for (const auto& mapping : m_columnMappings)
        names.append(mapping->targetColumn());
    return names;
}

QString SQLiteTableForeignKey::displayName() const
{
    return QStringLiteral("Foreign Key");
}

QString SQLiteTableForeignKey::description() const
{
    return QStringLiteral("Foreign Key. Local Columns: (%1). Target Table: %2. Target Columns: (%3).")
        .arg(localColumns().join(QStringLiteral(", ")), m_targetTable, targetColumns().join(QStringLiteral(", ")));
}
