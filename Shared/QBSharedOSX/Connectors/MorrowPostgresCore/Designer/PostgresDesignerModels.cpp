#include "Designer/PostgresDesignerModels.h"

#include "Designer/PostgresAlterTableLogic.h"
#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

namespace {

// Absent and empty texts compare equal.
bool designerSameText(const QString& a, const QString& b)
{
    return a == b;
}

bool designerSameEvents(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

bool designerIsNoRule(const QString& rule)
{
    return rule.isEmpty() || rule.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) == 0;
}

// Whether a model still differs from the loaded one once it carries the
// loaded comment: a comment-only change needs no re-creation.
template <typename Model>
bool designerNeedsRecreate(const Model& model, const Model* loaded)
{
    if (!loaded || model.comment == loaded->comment)
        return true;
    auto withLoadedComment = model.copy();
    withLoadedComment->comment = loaded->comment;
    return !(*withLoadedComment == *loaded);
}

} // namespace

// Columns.

PostgresColumnModel::~PostgresColumnModel() = default;

QString PostgresColumnModel::description() const
{
    return QStringLiteral("PostgresColumnModel: %1").arg(columnName());
}

std::shared_ptr<MorrowTableColumnModel> PostgresColumnModel::makeInstance() const
{
    return std::make_shared<PostgresColumnModel>();
}

std::shared_ptr<MorrowTableColumnModel> PostgresColumnModel::copyWithZone() const
{
    auto copy = std::static_pointer_cast<PostgresColumnModel>(MorrowDesignerColumnModel::copyWithZone());
    copy->m_isAutoIncrement = m_isAutoIncrement;
    copy->m_isNewColumn = m_isNewColumn;
    copy->m_moveAfterColumnNamed = m_moveAfterColumnNamed;
    copy->m_comment = m_comment;
    copy->m_columnIdentity = m_columnIdentity;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<PostgresColumnModel> PostgresColumnModel::copy() const
{
    return std::static_pointer_cast<PostgresColumnModel>(copyWithZone());
}

bool PostgresColumnModel::typeTakesSize(const QString& type) const
{
    return PostgresAlterTableLogic::columnTypeAllowsSize(type);
}

QStringList PostgresColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const QString escapedName = escaper->escapeObject(columnName());
    const QString type = displayForColumnType();
    const bool serial = type.contains(QStringLiteral("serial"), Qt::CaseInsensitive);
    QVariant defaultValue = columnDefault();
    QStringList statements;
    QString sequence;
    if (!serial && m_isAutoIncrement) {
        sequence = PostgresScript::sequencePathBeside(tablePath, QStringLiteral("Morrow_%1_seq").arg(columnName()), *escaper);
        statements.append(QStringLiteral("CREATE SEQUENCE %1;\r\n").arg(sequence));
        defaultValue = QStringLiteral("nextval('%1')").arg(QBEscapeSqlLiteral(sequence));
    }
    QString column = QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 ").arg(escapedPath, escapedName, type);
    if (!m_columnIdentity.isEmpty())
        column += m_columnIdentity + u' ';
    if (serial) {
        column += QStringLiteral("NOT NULL");
    } else {
        column += isNullable() ? QStringLiteral("NULL ") : QStringLiteral("NOT NULL ");
        const auto text = stringForDefault(defaultValue, isNullable());
        if (text && !text->isEmpty())
            column += QStringLiteral("DEFAULT %1 ").arg(*text);
    }
    statements.append(column.trimmed());
    if (!sequence.isEmpty())
        statements.append(QStringLiteral("ALTER SEQUENCE %1 OWNED BY %2.%3;").arg(sequence, escapedPath, escapedName));
    if (!m_comment.isEmpty())
        statements.append(QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                              .arg(escapedPath, escapedName, PostgresScript::commentLiteral(m_comment)));
    return statements;
}

const QStringList& PostgresColumnModel::allDataTypes()
{
    static const QStringList types{
        QStringLiteral("bigint"),    QStringLiteral("bigserial"),   QStringLiteral("bit"),
        QStringLiteral("bit varying"), QStringLiteral("boolean"),   QStringLiteral("box"),
        QStringLiteral("bytea"),     QStringLiteral("character"),   QStringLiteral("character varying"),
        QStringLiteral("cidr"),      QStringLiteral("circle"),      QStringLiteral("date"),
        QStringLiteral("double"),    QStringLiteral("inet"),        QStringLiteral("integer"),
        QStringLiteral("interval"),  QStringLiteral("json"),        QStringLiteral("jsonb"),
        QStringLiteral("line"),      QStringLiteral("lseg"),        QStringLiteral("macaddr"),
        QStringLiteral("money"),     QStringLiteral("numeric"),     QStringLiteral("path"),
        QStringLiteral("pg_lsn"),    QStringLiteral("point"),       QStringLiteral("polygon"),
        QStringLiteral("real"),      QStringLiteral("smallint"),    QStringLiteral("smallserial"),
        QStringLiteral("serial"),    QStringLiteral("text"),        QStringLiteral("time"),
        QStringLiteral("timestamp"), QStringLiteral("tsquery"),     QStringLiteral("tsvector"),
        QStringLiteral("txid_snapshot"), QStringLiteral("uuid"),    QStringLiteral("xml")};
    return types;
}

std::optional<QString> PostgresColumnModel::stringForDefault(const QVariant& value, bool isNullable)
{
    return defaultLiteral(value, isNullable,
                          [](const QString& text) -> QString { return u'\'' + QBEscapeSqlLiteral(text) + u'\''; });
}

// Triggers.

std::shared_ptr<PostgresTriggerModel> PostgresTriggerModel::copy() const
{
    auto copy = std::make_shared<PostgresTriggerModel>();
    copy->triggerName = triggerName;
    copy->timing = timing;
    copy->events = events;
    copy->statement = statement;
    copy->comment = comment;
    copy->level = level;
    copy->condition = condition;
    copy->isNewTrigger = isNewTrigger;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

bool PostgresTriggerModel::operator==(const PostgresTriggerModel& other) const
{
    return designerSameText(triggerName, other.triggerName) && designerSameText(timing, other.timing) &&
           designerSameText(statement, other.statement) && designerSameText(comment, other.comment) &&
           designerSameEvents(events, other.events) && level.compare(other.level, Qt::CaseInsensitive) == 0 &&
           designerSameText(condition, other.condition) && isNewTrigger == other.isNewTrigger;
}

QStringList PostgresTriggerModel::creationQuery(const QStringList& tablePath, const PostgresTriggerModel* oldTrigger,
                                                const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const QString escapedName = escaper->escapeObject(triggerName);
    const bool recreate = designerNeedsRecreate(*this, oldTrigger);
    QString commentStatement;
    if (!comment.isEmpty())
        commentStatement = QStringLiteral("COMMENT ON TRIGGER %1 ON %2 IS %3;")
                               .arg(escapedName, escapedPath, PostgresScript::commentLiteral(comment));
    if (!recreate && !commentStatement.isEmpty())
        return {commentStatement};
    QStringList statements;
    if (oldTrigger && !oldTrigger->triggerName.isEmpty())
        statements.append(PostgresAlterTriggersLogic::queryForDropTrigger(oldTrigger->triggerName, tablePath, dbc));
    QString body = statement.trimmed();
    if (!body.endsWith(u';'))
        body += u';';
    QString create = QStringLiteral("CREATE TRIGGER %1\r\n%2 %3 ON %4\r\nFOR EACH %5\r\n")
                         .arg(escapedName, timing, events.join(QStringLiteral(" OR ")), escapedPath,
                              level.isEmpty() ? QStringLiteral("ROW") : level.toUpper());
    if (!condition.isEmpty())
        create += QStringLiteral("WHEN (%1)\r\n").arg(condition);
    statements.append(create + body);
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements;
}

// Foreign keys.

PostgresForeignKeyModel::~PostgresForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> PostgresForeignKeyModel::makeInstance() const
{
    return std::make_shared<PostgresForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> PostgresForeignKeyModel::copyWithZone() const
{
    auto copy = std::static_pointer_cast<PostgresForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    // The column maps are edited in place by the key sheet: the copy gets its own.
    ColumnMapping mapping;
    for (const auto& map : columnMapping())
        mapping.append(map->copyWithZone());
    copy->setColumnMapping(mapping);
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    copy->comment = comment;
    copy->isNewKey = isNewKey;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<PostgresForeignKeyModel> PostgresForeignKeyModel::copy() const
{
    return std::static_pointer_cast<PostgresForeignKeyModel>(copyWithZone());
}

bool PostgresForeignKeyModel::operator==(const PostgresForeignKeyModel& other) const
{
    return morrowSamePointees(columnMapping(), other.columnMapping()) && keyName == other.keyName && parentTablePath() == other.parentTablePath() &&
           targetTablePath() == other.targetTablePath() && designerSameText(comment, other.comment) &&
           onUpdate == other.onUpdate && onDelete == other.onDelete && isNewKey == other.isNewKey;
}

void PostgresForeignKeyModel::addNewColumn()
{
    ColumnMapping mapping = columnMapping();
    mapping.append(std::make_shared<MorrowForeignKeyColumnMapModel>(QString(), QString()));
    setColumnMapping(mapping);
}

void PostgresForeignKeyModel::removeColumnAtIndex(qsizetype index)
{
    if (index < 0 || index >= columnMapping().size())
        return;
    ColumnMapping mapping = columnMapping();
    mapping.removeAt(index);
    setColumnMapping(mapping);
}

QString PostgresForeignKeyModel::constraintClause(const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    for (const auto& map : columnMapping()) {
        local.append(escaper->escapeObject(map->localColumn()));
        target.append(escaper->escapeObject(map->targetColumn()));
    }
    QString clause = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                         .arg(keyName.isEmpty() ? QString() : escaper->escapeObject(keyName),
                              local.join(QStringLiteral(", ")), escaper->escapeObjectPath(targetTablePath()),
                              target.join(QStringLiteral(", ")));
    if (!designerIsNoRule(onDelete))
        clause += QStringLiteral("\r\n\tON DELETE %1").arg(onDelete);
    if (!designerIsNoRule(onUpdate))
        clause += QStringLiteral("\r\n\tON UPDATE %1").arg(onUpdate);
    return clause + u';';
}

QStringList PostgresForeignKeyModel::creationQuery(const QStringList& tablePath, const PostgresForeignKeyModel* oldKey,
                                                   const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    const bool recreate = designerNeedsRecreate(*this, oldKey);
    const bool dropFirst = oldKey && !isNewKey;
    QString commentStatement;
    if ((isNewKey && !comment.isEmpty()) || (oldKey && (comment != oldKey->comment || dropFirst)))
        commentStatement = QStringLiteral("COMMENT ON CONSTRAINT %1 ON %2 IS %3;")
                               .arg(escaper->escapeObject(keyName), escapedPath,
                                    comment.isEmpty() ? QStringLiteral("NULL") : PostgresScript::commentLiteral(comment));
    if (!recreate)
        return commentStatement.isEmpty() ? QStringList() : QStringList{commentStatement};
    QString statement = dropFirst ? QStringLiteral("ALTER TABLE %1\r\n\tDROP CONSTRAINT IF EXISTS %2, ")
                                        .arg(escapedPath, escaper->escapeObject(oldKey->keyName))
                                  : QStringLiteral("ALTER TABLE %1 ").arg(escapedPath);
    statement += QStringLiteral("\r\n\t") + PostgresAlterForeignKeysLogic::creationQueryForForeignKey(*this, tablePath, dbc);
    QStringList statements{statement};
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements;
}

// Indexes.

bool PostgresIndexColumnEntry::operator==(const PostgresIndexColumnEntry& other) const
{
    return !name.isNull() && !other.name.isNull() && MorrowDesignerIndexColumnEntry::operator==(other);
}

QString PostgresIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    return MorrowDesignerIndexColumnEntry::displayString(*dbc->escaper());
}

std::shared_ptr<PostgresIndexModel> PostgresIndexModel::copy() const
{
    auto copy = std::make_shared<PostgresIndexModel>();
    copy->indexName = indexName;
    for (const auto& entry : columns)
        copy->columns.append(entry->copy());
    copy->indexType = indexType;
    copy->comment = comment;
    copy->isUnique = isUnique;
    copy->isNewIndex = isNewIndex;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

bool PostgresIndexModel::operator==(const PostgresIndexModel& other) const
{
    if (!designerSameText(indexName, other.indexName) || !designerSameText(comment, other.comment) ||
        !designerSameText(indexType, other.indexType) || isUnique != other.isUnique || isNewIndex != other.isNewIndex)
        return false;
    return morrowSamePointees(columns, other.columns);
}

QString PostgresIndexModel::creationQuery(const QStringList& tablePath, const PostgresIndexModel* oldIndex,
                                          const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString escapedName = escaper->escapeObject(indexName);
    // Only a rename when everything but the name is as loaded, column by column.
    if (oldIndex && oldIndex->indexName != indexName) {
        auto renamedBack = copy();
        renamedBack->indexName = oldIndex->indexName;
        renamedBack->isNewIndex = oldIndex->isNewIndex;
        if (renamedBack->indexType.compare(oldIndex->indexType, Qt::CaseInsensitive) == 0)
            renamedBack->indexType = oldIndex->indexType;
        if (*renamedBack == *oldIndex)
            return QStringLiteral("ALTER INDEX %1 RENAME TO %2;").arg(escaper->escapeObject(oldIndex->indexName), escapedName);
    }
    const bool recreate = designerNeedsRecreate(*this, oldIndex);
    QString commentStatement;
    if ((isNewIndex && !comment.isEmpty()) || (oldIndex && comment != oldIndex->comment) || (recreate && !comment.isEmpty()))
        commentStatement = QStringLiteral("COMMENT ON INDEX %1 IS %2;")
                               .arg(escapedName,
                                    comment.isEmpty() ? QStringLiteral("NULL") : PostgresScript::commentLiteral(comment));
    if (!recreate)
        return commentStatement;
    QStringList names;
    for (const auto& entry : columns)
        names.append(escaper->escapeObject(entry->name));
    QStringList statements;
    if (!isNewIndex && oldIndex)
        statements.append(QStringLiteral("DROP INDEX %1;").arg(escaper->escapeObject(oldIndex->indexName)));
    statements.append(QStringLiteral("CREATE %1INDEX %2 ON %3 USING %4 (%5);")
                          .arg(isUnique ? QStringLiteral("UNIQUE ") : QString(), escapedName, escaper->escapeObjectPath(tablePath),
                               indexType, names.join(QStringLiteral(", "))));
    if (!commentStatement.isEmpty())
        statements.append(commentStatement);
    return statements.join(QStringLiteral("\r\n\r\n"));
}
