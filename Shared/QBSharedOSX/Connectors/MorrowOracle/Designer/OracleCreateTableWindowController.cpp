/*
 * Builds the CREATE TABLE statement for an import and starts it. onAccept folds the typed names,
 * checks them, collects the column definitions and gives both to createStatement, which tests
 * every definition before it composes the text. A failed check shows a message at the table name
 * field and returns, so runCreateStatement only gets a complete statement.
 */
#include "Designer/OracleCreateTableWindowController.h"

#include "Connection/OracleSchemaHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Schema/MorrowTableColumnModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Oracle folds a bare name to upper case; a quoted one stays as written.
QString oracleFoldedName(const QString& name)
{
    return name.startsWith(u'"') ? name : name.toUpper();
}

} // namespace

OracleCreateTableWindowController::OracleCreateTableWindowController(QWidget* parent)
    : MorrowSchemaCreateTableWindowController(parent)
{
    setObjectName(QStringLiteral("OracleCreateTableWindowController"));
}

OracleCreateTableWindowController::~OracleCreateTableWindowController() = default;

std::optional<QString> OracleCreateTableWindowController::cachedDefaultSchema() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return std::nullopt;
    const auto cached = OracleSchemaHelper::cachedSchemasForConnectionId(details->connectionId());
    // constFirst needs a non-empty list, so an empty cache entry counts as no default schema.
    if (!cached || cached->isEmpty())
        return std::nullopt;
    return cached->constFirst();
}

QStringList OracleCreateTableWindowController::createdTablePath() const
{
    // The table is the last element with or without a schema; onAccept relies on this when it
    // takes constLast.
    const QString table = oracleFoldedName(createdTableName());
    const QString schema = createdTableSchemaName();
    if (schema.isEmpty())
        return {table};
    return {oracleFoldedName(schema), table};
}

bool OracleCreateTableWindowController::isValidName(const QString& name)
{
    for (const QChar character : name) {
        if (!character.isLetterOrNumber() && !character.isMark() && character != u'_')
            return false;
    }
    // An empty name passes because the schema may be left out; onAccept tests the table name for
    // emptiness itself.
    return true;
}

bool OracleCreateTableWindowController::isValidColumnDefinition(const QString& definition)
{
    // A bare or quoted name, a type of those the import proposes for Oracle,
    // and an optional NULL rule: nothing else reaches the statement.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(?:[A-Za-z][A-Za-z0-9_$#]*|\"(?:[^\"]|\"\")+\")"
                       "\\s+(integer|decimal|clob|nvarchar2\\s*\\(\\s*([0-9]{1,4})\\s*\\))"
                       "(?:\\s+(?:NOT\\s+)?NULL)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The whole text has to match: "AMOUNT decimal NOT NULL" passes, while "AMOUNT decimal(8,2)"
    // fails because only nvarchar2 may have a bracket.
    const QRegularExpressionMatch match = pattern.match(definition);
    if (!match.hasMatch())
        return false;
    // The second group is the nvarchar2 length, so it is empty for the other types, which have
    // nothing more to check.
    if (match.captured(2).isEmpty())
        return true;
    // The pattern allows at most four digits, so toInt cannot overflow. Lengths 0 and 2001 are
    // refused, 1 and 2000 accepted.
    const int size = match.captured(2).toInt();
    return size >= 1 && size <= 2000;
}

QStringList OracleCreateTableWindowController::columnDefinitions() const
{
    QStringList definitions;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    for (const auto& column : defaultColumns()) {
        if (!column)
            continue;
        const auto* imported = dynamic_cast<const ImportColumnDefinition*>(column.get());
        // A definition that came with the import is used as written, without escaping;
        // createStatement still checks it.
        if (imported && !imported->definition().trimmed().isEmpty()) {
            definitions.append(imported->definition().trimmed());
            continue;
        }
        // Without an escaper the name goes in bare. onAccept has already returned in that case, so
        // such a name does not reach its statement.
        const QString name = escaper ? escaper->escapeObject(column->columnName()) : column->columnName();
        // A column that is no import column gets an empty type, which createStatement then
        // refuses.
        const QString type = imported ? imported->dataType().trimmed() : QString();
        definitions.append(QStringLiteral("%1 %2 %3").arg(name, type, column->isNullable() ? QStringLiteral("NULL")
                                                                                            : QStringLiteral("NOT NULL")));
    }
    return definitions;
}

QString OracleCreateTableWindowController::createStatement(const QStringList& tablePath, const QStringList& columnDefinitions,
                                                           const MorrowEscapingProtocol& escaper, QBError* error)
{
    // Definitions are joined into the SQL unescaped, so this check has to come first, and one bad
    // definition stops the whole statement.
    for (const QString& definition : columnDefinitions) {
        if (!isValidColumnDefinition(definition)) {
            QBSetError(error, QBError::withDescription(QStringLiteral("oracle.createTable"), 0,
                                                       tr("The column definition '%1' is not valid.").arg(definition)));
            return QString();
        }
    }
    QStringList escaped;
    // Each part is escaped by itself, so the dots that join them stay outside any quotes.
    for (const QString& name : tablePath)
        escaped.append(escaper.escapeObject(name));
    const QString columns =
        columnDefinitions.isEmpty() ? QStringLiteral("Column1 int") : columnDefinitions.join(QStringLiteral(",\r\n"));
    // The columns are appended rather than passed through arg, so a quoted column name containing
    // %1 is not taken for a placeholder.
    return QStringLiteral("CREATE TABLE %1 (").arg(escaped.join(u'.')) + columns + QStringLiteral("\r\n)");
}

void OracleCreateTableWindowController::onAccept()
{
    // Accepting again while work is under way must not start a second statement.
    if (isBusy())
        return;
    const QStringList path = createdTablePath();
    const QString table = path.constLast();
    const QString schema = createdTableSchemaName();
    if (table.isEmpty() || !isValidName(table) || !isValidName(schema)) {
        tableNameTextField()->setFocus();
        showError(invalidNamesMessage, tableNameTextField());
        return;
    }
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    if (!escaper) {
        showError(tr("The connection has no escaper."), tableNameTextField());
        return;
    }
    QBError buildError;
    const QString statement = createStatement(path, columnDefinitions(), *escaper, &buildError);
    // An empty text is how createStatement reports failure; a built statement always starts with
    // CREATE TABLE.
    if (statement.isEmpty()) {
        showError(buildError.localizedDescription(), tableNameTextField());
        return;
    }
    runCreateStatement(statement);
}

#include "moc_OracleCreateTableWindowController.cpp"
