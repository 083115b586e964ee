#include "Designer/PostgresAlterTableLogic.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QRegularExpression>

namespace {

// The default written by SET DEFAULT: an expression (a call, CURRENT_TIMESTAMP,
// or a literal with its cast as the catalogue gives it) stays as it is, a
// number on a numeric type too; any other text becomes a string literal.
QString alterTableSetDefaultValue(const QString& text, const QString& columnType)
{
    if (text == QStringLiteral("CURRENT_TIMESTAMP") || (text.contains(u'(') && text.contains(u')')) ||
        (text.startsWith(u'\'') && text.indexOf(u'\'', 1) > 0))
        return text;
    for (const char* numeric : {"SMALLINT", "TINYINT", "MEDIUMINT", "INT", "BIGINT", "FLOAT", "DOUBLE", "DECIMAL"})
        if (columnType.compare(QLatin1String(numeric), Qt::CaseInsensitive) == 0)
            return text;
    return u'\'' + QBEscapeSqlLiteral(text) + u'\'';
}

bool alterTableIsNullDefault(const QVariant& value)
{
    return !value.isValid() || isQBNull(value) ||
           value.toString().compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Actions.

MorrowPostgresAlterTableAction::MorrowPostgresAlterTableAction(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

MorrowPostgresAlterTableAction::~MorrowPostgresAlterTableAction() = default;

QStringList MorrowPostgresAlterTableAction::queriesForAction() const
{
    QB_MUST_BE_OVERRIDDEN("queriesForAction");
}

const QStringList& MorrowPostgresAlterTableAction::tablePath() const
{
    QB_MUST_BE_OVERRIDDEN("tablePath");
}

bool MorrowPostgresAlterTableAction::isNewEntry() const
{
    QB_MUST_BE_OVERRIDDEN("isNewEntry");
}

bool MorrowPostgresAlterTableAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction&) const
{
    QB_MUST_BE_OVERRIDDEN("representedObject");
}

MorrowPostgresAlterTableColumnAction::MorrowPostgresAlterTableColumnAction(const QStringList& tablePath,
                                                                           std::shared_ptr<PostgresColumnModel> column,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_column(std::move(column))
{
}

bool MorrowPostgresAlterTableColumnAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* column = dynamic_cast<const MorrowPostgresAlterTableColumnAction*>(&other);
    return column && column->m_column == m_column;
}

QStringList PostgresAlterTableAlterColumnAction::queriesForNewColumn() const
{
    const auto modified = columnModel()->modifiedColumn();
    return (modified ? modified : columnModel())->queryForAddColumn(tablePath(), dbc());
}

QStringList PostgresAlterTableAlterColumnAction::queriesForAction() const
{
    const auto& loaded = columnModel();
    if (loaded->isNewColumn())
        return queriesForNewColumn();
    const auto modified = loaded->modifiedColumn();
    if (!modified)
        return {};
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath());
    const QStringList target = modified->queryForAddColumn(tablePath(), dbc());
    if (loaded->queryForAddColumn(tablePath(), dbc()) == target && modified->moveAfterColumnNamed().isEmpty())
        return {};

    const auto working = loaded->copy();
    const auto done = [&] { return working->queryForAddColumn(tablePath(), dbc()) == target; };
    QStringList statements;
    QString commentStatement;
    const auto finish = [&] {
        if (!commentStatement.isEmpty())
            statements.append(commentStatement);
        return statements;
    };

    if (modified->columnName() != loaded->columnName()) {
        statements.append(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3;")
                              .arg(path, escaper->escapeObject(loaded->columnName()),
                                   escaper->escapeObject(modified->columnName())));
        working->setColumnName(modified->columnName());
        if (done())
            return finish();
    }
    const QString column = escaper->escapeObject(modified->columnName());
    if (!isQBNull(loaded->columnDefault()) && loaded->columnDefault().isValid() &&
        (isQBNull(modified->columnDefault()) || !modified->columnDefault().isValid())) {
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT;").arg(path, column));
        working->setColumnDefault(modified->columnDefault());
        if (done())
            return finish();
    }
    if (modified->comment() != loaded->comment()) {
        commentStatement = modified->comment().isEmpty()
                               ? QStringLiteral("COMMENT ON COLUMN %1.%2 IS NULL;").arg(path, column)
                               : QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3;")
                                     .arg(path, column, PostgresScript::commentLiteral(modified->comment()));
        working->setComment(modified->comment());
        if (done())
            return finish();
    }
    if (modified->isAutoIncrement() && !loaded->isAutoIncrement()) {
        const QString sequence = PostgresScript::sequencePathBeside(
            tablePath(), QStringLiteral("Morrow_%1_seq").arg(modified->columnName()), *escaper);
        statements.append(QStringLiteral("CREATE SEQUENCE %1;\r\n"
                                         "ALTER TABLE ONLY %2 ALTER COLUMN %3 SET DEFAULT nextval('%4');\r\n"
                                         "ALTER SEQUENCE %1 OWNED BY %2.%3;")
                              .arg(sequence, path, column, QBEscapeSqlLiteral(sequence)));
        working->setIsAutoIncrement(true);
        if (done())
            return finish();
    } else if (loaded->isAutoIncrement() && !modified->isAutoIncrement()) {
        // The default goes first: a sequence still in use cannot be dropped
        // without CASCADE, and CASCADE would drop other users' defaults too.
        static const QRegularExpression nextValSequenceName(QStringLiteral("nextval\\s*\\('(.+)'"),
                                                            QRegularExpression::CaseInsensitiveOption |
                                                                QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = nextValSequenceName.match(loaded->columnDefault().toString());
        if (match.hasMatch()) {
            if (!alterTableIsNullDefault(working->columnDefault()))
                statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP DEFAULT;").arg(path, column));
            // The text as the default wrote it already carries its schema when it needs one.
            QString sequence = match.captured(1);
            sequence.replace(QStringLiteral("''"), QStringLiteral("'"));
            statements.append(QStringLiteral("DROP SEQUENCE IF EXISTS %1;").arg(sequence));
            working->setColumnDefault(QBNull());
        }
        working->setIsAutoIncrement(false);
        if (done())
            return finish();
    }
    if (modified->columnType().compare(loaded->columnType(), Qt::CaseInsensitive) != 0) {
        statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %2::%3;")
                              .arg(path, column, modified->columnType()));
        working->updateColumnType(modified->displayForColumnType());
        if (done())
            return finish();
    }
    if (modified->isNullable() != loaded->isNullable()) {
        statements.append((modified->isNullable() ? QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 DROP NOT NULL;")
                                                  : QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL;"))
                              .arg(path, column));
        working->setIsNullable(modified->isNullable());
        if (done())
            return finish();
    }
    if (!modified->isAutoIncrement()) {
        QString clause;
        const QVariant value = modified->columnDefault();
        if (alterTableIsNullDefault(value)) {
            if (modified->isNullable() && !alterTableIsNullDefault(working->columnDefault()))
                clause = QStringLiteral(" SET DEFAULT NULL");
        } else if (!value.toString().isEmpty()) {
            clause = QStringLiteral(" SET DEFAULT ") + alterTableSetDefaultValue(value.toString(), modified->columnType());
        }
        if (!clause.isEmpty())
            statements.append(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2%3").arg(path, column, clause).trimmed());
    }
    return finish();
}

QStringList PostgresAlterTableDropColumnAction::queriesForAction() const
{
    if (columnModel()->isNewColumn())
        return {};
    const auto escaper = dbc()->escaper();
    return {QStringLiteral("ALTER TABLE %1 DROP COLUMN %2 CASCADE;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(columnModel()->columnName()))};
}

PostgresAlterTableForeignKeyAction::PostgresAlterTableForeignKeyAction(const QStringList& tablePath,
                                                                       std::shared_ptr<PostgresForeignKeyModel> key,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_key(std::move(key))
{
}

bool PostgresAlterTableForeignKeyAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* key = dynamic_cast<const PostgresAlterTableForeignKeyAction*>(&other);
    return key && *key->m_key == *m_key;
}

QStringList PostgresAlterTableAlterForeignKeyAction::queriesForAction() const
{
    const auto& key = foreignKeyModel();
    const auto modified = key->modifiedKey();
    if (!key->isNewKey && modified && *key == *modified)
        return {};
    if (!key->isNewKey && modified)
        return modified->creationQuery(tablePath(), key.get(), dbc());
    return (modified ? modified : key)->creationQuery(tablePath(), nullptr, dbc());
}

QStringList PostgresAlterTableDropForeignKeyAction::queriesForAction() const
{
    const auto escaper = dbc()->escaper();
    return {QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2;")
                .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(foreignKeyModel()->keyName))};
}

PostgresAlterTableIndexAction::PostgresAlterTableIndexAction(const QStringList& tablePath,
                                                             std::shared_ptr<PostgresIndexModel> index,
                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_index(std::move(index))
{
}

bool PostgresAlterTableIndexAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* index = dynamic_cast<const PostgresAlterTableIndexAction*>(&other);
    return index && *index->m_index == *m_index;
}

QStringList PostgresAlterTableAlterIndexAction::queriesForAction() const
{
    const auto& index = indexModel();
    const auto modified = index->modifiedIndex();
    if (modified && !modified->isNewIndex && *index == *modified)
        return {};
    const QString text = !index->isNewIndex && modified ? modified->creationQuery(tablePath(), index.get(), dbc())
                                                        : (modified ? modified : index)->creationQuery(tablePath(), nullptr, dbc());
    return {text};
}

QStringList PostgresAlterTableDropIndexAction::queriesForAction() const
{
    return {QStringLiteral("DROP INDEX %1;").arg(dbc()->escaper()->escapeObject(indexModel()->indexName))};
}

PostgresAlterTableTriggerAction::PostgresAlterTableTriggerAction(const QStringList& tablePath,
                                                                 std::shared_ptr<PostgresTriggerModel> trigger,
                                                                 std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_trigger(std::move(trigger))
{
}

bool PostgresAlterTableTriggerAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    const auto* trigger = dynamic_cast<const PostgresAlterTableTriggerAction*>(&other);
    return trigger && *trigger->m_trigger == *m_trigger;
}

QStringList PostgresAlterTableAlterTriggerAction::queriesForAction() const
{
    const auto& trigger = triggerModel();
    const auto modified = trigger->modifiedTrigger();
    if (!modified || modified == trigger)
        return (modified ? modified : trigger)->creationQuery(tablePath(), nullptr, dbc());
    return modified->creationQuery(tablePath(), trigger.get(), dbc());
}

QStringList PostgresAlterTableDropTriggerAction::queriesForAction() const
{
    return {PostgresAlterTriggersLogic::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc())};
}

// The whole script.

PostgresAlterTableLogic::PostgresAlterTableLogic(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

bool PostgresAlterTableLogic::columnTypeAllowsSize(const QString& type)
{
    for (const char* sized : {"character", "character varying", "varchar", "char"})
        if (type.compare(QLatin1String(sized), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void PostgresAlterTableLogic::addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action)
{
    if (action->isDeleteAction()) {
        for (qsizetype i = 0; i < m_actions.size(); ++i)
            if (m_actions.at(i)->hasSameRepresentedObject(*action)) {
                m_actions.removeAt(i);
                break;
            }
        // A new entry deleted again never reached the server.
        if (action->isNewEntry())
            return;
    }
    for (const auto& registered : std::as_const(m_actions))
        if (registered->hasSameRepresentedObject(*action))
            return;
    m_actions.append(action);
}

QString PostgresAlterTableLogic::generateAlterQuery(const QStringList& tablePath,
                                                    const QList<std::shared_ptr<PostgresColumnModel>>& columns,
                                                    const std::optional<QString>& updatedTableComment) const
{
    const auto escaper = m_dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QStringList statements;
    for (const auto& action : m_actions)
        for (const QString& statement : action->queriesForAction()) {
            QString trimmed = statement.trimmed();
            if (!trimmed.endsWith(u';'))
                trimmed += u';';
            statements.append(trimmed);
        }

    bool keyChanged = false;
    QStringList keyColumns;
    QString loadedKeyName;
    bool hasLoadedKey = false;
    for (const auto& column : columns) {
        const auto modified = column->modifiedColumn();
        if (modified && (modified->isPrimaryKey() != column->isPrimaryKey() ||
                         (column->isNewColumn() && modified->isPrimaryKey())))
            keyChanged = true;
        if ((modified && modified->isPrimaryKey()) || (!modified && column->isPrimaryKey()))
            keyColumns.append(escaper->escapeObject((modified ? modified : column)->columnName()));
        if (!hasLoadedKey && column->isPrimaryKey() && !column->isNewColumn()) {
            hasLoadedKey = true;
            loadedKeyName = column->primaryKeyConstraintName();
        }
    }
    // The loaded key is dropped without CASCADE: a key that another table's
    // foreign key references is refused, and the script stops there.
    if (keyChanged && hasLoadedKey)
        statements.append(
            QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;").arg(path, escaper->escapeObject(loadedKeyName)));
    if (keyChanged && !keyColumns.isEmpty())
        statements.append(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 PRIMARY KEY (%3);")
                              .arg(path, escaper->escapeObject(QStringLiteral("MorrowPK_%1").arg(tablePath.join(QString()))),
                                   keyColumns.join(QStringLiteral(", "))));
    if (updatedTableComment && !updatedTableComment->isEmpty())
        statements.append(
            QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(path, PostgresScript::commentLiteral(*updatedTableComment)));
    return statements.join(QStringLiteral("\r\n\r\n"));
}
