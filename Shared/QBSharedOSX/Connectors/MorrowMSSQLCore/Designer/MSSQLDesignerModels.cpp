/*
 * Holds the designer's editable models of columns, indexes, foreign keys and triggers, and turns
 * them into T-SQL text. Each model can be copied together with its pending edited version, and the
 * statement builders read the fields of the object they are called on, so the caller picks the
 * loaded or the edited one. Nothing here runs a query: the connection passed in is only asked for
 * its escaper, which quotes the object names. Statements that replace an index or trigger put the
 * drop of the old name first.
 */
#include "Designer/MSSQLDesignerModels.h"

#include "Client/MSSQLTypeDisplay.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Schema/MorrowSamePointees.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QRegularExpression>

MSSQLColumnModel::~MSSQLColumnModel() = default;

QString MSSQLColumnModel::description() const
{
    return QStringLiteral("MSSQLColumnModel: %1").arg(columnName());
}

std::shared_ptr<MorrowTableColumnModel> MSSQLColumnModel::makeInstance() const
{
    return std::make_shared<MSSQLColumnModel>();
}

// The cast is unchecked, so the base copy has to be an object that makeInstance() of this class
// built. The fields added by this class are carried over by hand; a new field left out here would
// silently fall back to its default in each copy.
std::shared_ptr<MorrowTableColumnModel> MSSQLColumnModel::copyWithZone() const
{
    auto copy = std::static_pointer_cast<MSSQLColumnModel>(MorrowDesignerColumnModel::copyWithZone());
    copy->isUserDefined = isUserDefined;
    copy->isNewColumn = isNewColumn;
    copy->columnConstraintName = columnConstraintName;
    copy->computedDefinition = computedDefinition;
    copy->extra = extra;
    copy->comment = comment;
    copy->identity = identity;
    copy->precision = precision;
    copy->scale = scale;
    copy->maxLength = maxLength;
    copy->rawColumnType = rawColumnType;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MSSQLColumnModel> MSSQLColumnModel::copy() const
{
    return std::static_pointer_cast<MSSQLColumnModel>(copyWithZone());
}

bool MSSQLColumnModel::typeTakesSize(const QString& type) const
{
    return MSSQLTypeDisplay::columnLengthRequiredForType(type);
}

// The callback quotes text for T-SQL: O'Brien becomes 'O''Brien'. It works on a fresh QString
// because replace() changes its object in place.
std::optional<QString> MSSQLColumnModel::stringForDefault(const QVariant& value, bool isNullable)
{
    return defaultLiteral(value, isNullable, [](const QString& text) {
        return QStringLiteral("'%1'").arg(QString(text).replace(u'\'', QStringLiteral("''")));
    });
}

bool MSSQLColumnModel::canBeIdentity() const
{
    return columnType().startsWith(QStringLiteral("INT"), Qt::CaseInsensitive);
}

QString MSSQLColumnModel::displayForColumnType() const
{
    // A user type carries its length in its definition.
    if (!hasColumnTypeBeenModified() && !rawColumnType.isEmpty() && isUserDefined)
        return rawColumnType;
    // Length, precision and scale were read for the raw type, so they are used only while the type
    // is unedited. After an edit the typed text is returned as it stands.
    if (!hasColumnTypeBeenModified() && !rawColumnType.isEmpty())
        return MSSQLTypeDisplay::displayForColumnType(rawColumnType, maxLength, precision, scale);
    return columnType();
}

// The size is shown only for a type that takes a length: varchar with size 50 reads "varchar(50),
// not null", while a size left over on any other type stays hidden.
QString MSSQLColumnModel::detailsText() const
{
    QString text = columnType();
    if (!columnSize().isEmpty() && MSSQLTypeDisplay::columnLengthRequiredForType(columnType()))
        text += QStringLiteral("(%1)").arg(columnSize());
    return text + QStringLiteral(", ") + (isNullable() ? QStringLiteral("nullable") : QStringLiteral("not null"));
}

QString MSSQLColumnModel::queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    // All three texts go through one arg() call, which fills the places in a single pass. Chained
    // calls would substitute again inside a column name that contains something like %3.
    QString query = QStringLiteral("ALTER TABLE %1 ADD %2 %3 ")
                        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(columnName()),
                             displayForColumnType());
    if (identity)
        query += QStringLiteral("IDENTITY(%1,%2) ").arg(identity->seed).arg(identity->increment);
    if (!isNullable())
        query += QStringLiteral("NOT NULL ");
    const auto text = stringForDefault(columnDefault(), isNullable());
    // SQL Server refuses a default on an identity column, so the identity wins and the default is
    // dropped from the text.
    if (text && !text->isEmpty() && !identity)
        query += QStringLiteral("DEFAULT(%1) ").arg(*text);
    return query;
}

QString MSSQLIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    return dbc->escaper()->escapeObject(name);
}

// Because the entries are shared, changing an entry through the copy changes the original too; an
// edit of the copy's columns should replace the entry in its list.
std::shared_ptr<MSSQLIndexModel> MSSQLIndexModel::copy() const
{
    auto copy = std::make_shared<MSSQLIndexModel>();
    copy->isUnique = isUnique;
    copy->isNonClustered = isNonClustered;
    copy->isNewIndex = isNewIndex;
    copy->indexName = indexName;
    copy->columns = columns;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

bool MSSQLIndexModel::hasSameColumns(const MSSQLIndexModel& other) const
{
    return morrowSamePointees(columns, other.columns);
}

// The new-index flag takes part, so a new index never equals a loaded one, even with the same name
// and columns.
bool MSSQLIndexModel::operator==(const MSSQLIndexModel& other) const
{
    return indexName == other.indexName && isUnique == other.isUnique && isNonClustered == other.isNonClustered &&
           isNewIndex == other.isNewIndex && hasSameColumns(other);
}

QString MSSQLIndexModel::creationQueryForTable(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const
{
    return creationQueryForTable(tablePath, QString(), dbc);
}

// The drop comes first because a table cannot hold two indexes of one name, as when an index is
// rebuilt under its old name. Both statements share one string. The model needs at least one
// column, since T-SQL takes no empty column list.
QString MSSQLIndexModel::creationQueryForTable(const QStringList& tablePath, const QString& oldIndexName,
                                               const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath);
    QString query;
    if (!oldIndexName.isEmpty())
        query = QStringLiteral("DROP INDEX %1 ON %2;\r\n").arg(escaper->escapeObject(oldIndexName), table);
    query += QStringLiteral("CREATE ");
    if (isUnique)
        query += QStringLiteral("UNIQUE ");
    // The kind is always spelled out. A model with the flag left at its default asks for
    // CLUSTERED, of which a table can have only one, whereas T-SQL would take a missing word as
    // nonclustered.
    query += isNonClustered ? QStringLiteral("NONCLUSTERED ") : QStringLiteral("CLUSTERED ");
    query += QStringLiteral("INDEX %1 ON %2 (").arg(escaper->escapeObject(indexName), table);
    QStringList parts;
    for (const auto& entry : columns)
        parts.append(entry->displayString(dbc));
    return query + parts.join(QStringLiteral(", ")) + u')';
}

MSSQLForeignKeyModel::~MSSQLForeignKeyModel() = default;

std::shared_ptr<MorrowForeignKeyModel> MSSQLForeignKeyModel::makeInstance() const
{
    return std::make_shared<MSSQLForeignKeyModel>();
}

std::shared_ptr<MorrowForeignKeyModel> MSSQLForeignKeyModel::copyWithZone() const
{
    auto copy = std::static_pointer_cast<MSSQLForeignKeyModel>(MorrowForeignKeyModel::copyWithZone());
    copy->isNewKey = isNewKey;
    copy->keyName = keyName;
    copy->onUpdate = onUpdate;
    copy->onDelete = onDelete;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

std::shared_ptr<MSSQLForeignKeyModel> MSSQLForeignKeyModel::copy() const
{
    return std::static_pointer_cast<MSSQLForeignKeyModel>(copyWithZone());
}

// Rule names compare exactly, so "Cascade" and "CASCADE" count as different here, although the
// script builder ignores case when it looks for NO ACTION.
bool MSSQLForeignKeyModel::operator==(const MSSQLForeignKeyModel& other) const
{
    // QString's == already takes an absent text for an empty one.
    return keyName == other.keyName && QBIsStringArrayEqual(parentTablePath(), other.parentTablePath()) &&
           QBIsStringArrayEqual(targetTablePath(), other.targetTablePath()) &&
           morrowSamePointees(columnMapping(), other.columnMapping()) && onUpdate == other.onUpdate &&
           onDelete == other.onDelete && isNewKey == other.isNewKey;
}

std::optional<QString> MSSQLTriggerModel::triggerNameFromStatement(const QString& statement)
{
    // A part is bracketed (]] inside), quoted ("" inside) or plain; the name
    // is the last part of a dotted name.
    static const QString part = QStringLiteral(R"((?:\[(?:[^\]]|\]\])*\]|"(?:[^"]|"")*"|[\w@#$]+))");
    // Unicode properties let \w match letters beyond ASCII in a plain name. The same part pattern
    // serves both expressions, so what the first accepts the second can split.
    static const QRegularExpression create(
        QStringLiteral(R"(\bCREATE\s+(?:OR\s+ALTER\s+)?TRIGGER\s+(%1(?:\s*\.\s*%1)*))").arg(part),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression lastPart(QStringLiteral(R"(%1$)").arg(part),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const auto match = create.match(statement);
    if (!match.hasMatch())
        return std::nullopt;
    // The end anchor makes the search pass over earlier parts: from [dbo].[a]]b] it takes [a]]b].
    // Dots inside brackets or quotes do not split a name.
    const QString name = lastPart.match(match.captured(1)).captured(0);
    // The outer brackets go before the doubled ones are halved: [a]]] becomes a]] and then a]. The
    // other order could pair the closing bracket with an inner one.
    if (name.size() >= 2 && name.startsWith(u'['))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    if (name.size() >= 2 && name.startsWith(u'"'))
        return name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return name;
}

std::shared_ptr<MSSQLTriggerModel> MSSQLTriggerModel::copy() const
{
    auto copy = std::make_shared<MSSQLTriggerModel>();
    copy->enabled = enabled;
    copy->isNewTrigger = isNewTrigger;
    copy->triggerName = triggerName;
    copy->statement = statement;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

QStringList MSSQLTriggerModel::creationQueryForTable(const QStringList& tablePath,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    return creationQueryForTable(tablePath, QString(), dbc);
}

// Returns separate statements because CREATE TRIGGER must be first in its batch, so it cannot
// follow the drop in one. The created name comes from the statement text alone; triggerName takes
// no part.
QStringList MSSQLTriggerModel::creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    QStringList statements;
    if (!oldTriggerName.isEmpty())
        statements.append(MSSQLDesignerTexts::queryForDropTrigger(oldTriggerName, tablePath, dbc));
    // Trimming first lets the check see a semicolon that is followed by blanks or line breaks, so
    // it is not doubled.
    QString create = statement.trimmed();
    if (!create.endsWith(u';'))
        create += u';';
    statements.append(create);
    return statements;
}

namespace {

// A "--" comment ends at the line break, so the rest of a broken column name would land in the
// script as SQL. CR and LF are replaced one by one, so a CRLF leaves two blanks.
QString designerOneLine(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

} // namespace

// The result is a clause that needs ALTER TABLE in front of it. On failure it is a "--" line
// instead, with no other signal, so the caller has to look at the text. tablePath serves only that
// failure text.
QString MSSQLDesignerTexts::creationQueryForForeignKey(const MSSQLForeignKeyModel& key, const QStringList& tablePath,
                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    QStringList local;
    QStringList target;
    // Both lists grow together, so the nth local column faces the nth target column. The first
    // name that escapes to nothing abandons the whole key rather than writing it with fewer
    // columns.
    for (const auto& map : key.columnMapping()) {
        const QString l = escaper->escapeObject(map->localColumn());
        if (l.isEmpty())
            return QStringLiteral("-- Failed to generate creation query for %1. Failed to escape local column name (%2).")
                .arg(tablePath.join(u'.'), designerOneLine(map->localColumn()));
        const QString t = escaper->escapeObject(map->targetColumn());
        if (t.isEmpty())
            return QStringLiteral("-- Failed to generate creation query for %1. Failed to escape target column name (%2).")
                .arg(tablePath.join(u'.'), designerOneLine(map->targetColumn()));
        local.append(l);
        target.append(t);
    }
    const QString name = key.keyName.isEmpty() ? QString() : escaper->escapeObject(key.keyName);
    QString clause = QStringLiteral("ADD CONSTRAINT %1\r\n\tFOREIGN KEY (%2)\r\n\tREFERENCES %3 (%4)")
                         .arg(name, local.join(QStringLiteral(", ")), escaper->escapeObjectPath(key.targetTablePath()),
                              target.join(QStringLiteral(", ")));
    // NO ACTION is the server's default and is left out. With onDelete "Cascade" and onUpdate "No
    // action", only ON DELETE Cascade is added. The value is written unescaped, so it must be a
    // T-SQL rule keyword.
    const auto rule = [&clause](const QString& what, const QString& value) {
        if (!value.isEmpty() && value.compare(QStringLiteral("NO ACTION"), Qt::CaseInsensitive) != 0)
            clause += QStringLiteral("\r\n\tON %1 %2").arg(what, value);
    };
    rule(QStringLiteral("DELETE"), key.onDelete);
    rule(QStringLiteral("UPDATE"), key.onUpdate);
    return clause + u';';
}

QString MSSQLDesignerTexts::queryForDropConstraint(const QString& name, const QStringList& tablePath,
                                                   const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2;")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(name));
}

// The schema is the part before the table, so {dbo, orders} and trg name the trigger trg in dbo. A
// longer path loses its leading parts, as DROP TRIGGER accepts no database prefix. With the table
// name alone, the server looks the trigger up in the default schema.
QString MSSQLDesignerTexts::queryForDropTrigger(const QString& name, const QStringList& tablePath,
                                               const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    if (tablePath.size() >= 2)
        return QStringLiteral("DROP TRIGGER %1;").arg(escaper->escapeObjectPath({tablePath.at(tablePath.size() - 2), name}));
    return QStringLiteral("DROP TRIGGER %1;").arg(escaper->escapeObject(name));
}

// O'Neil becomes N'O''Neil'. Without the N prefix the server would convert the text to a code page
// and could lose characters.
QString MSSQLDesignerTexts::literal(const QString& text)
{
    return QStringLiteral("N'") + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}
