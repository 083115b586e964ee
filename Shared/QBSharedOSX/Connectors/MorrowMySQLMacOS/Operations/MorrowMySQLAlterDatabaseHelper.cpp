/*
 * Reads the server's character sets and collations for the database sheet and runs the CREATE or
 * ALTER DATABASE statement the user settles on. For the lists, getEngineOptions collects raw rows
 * and the current pair inside one pool block, then hands both to optionsFromRows, which groups
 * them and picks the pair to preselect. For the change, applyChangesWithDatabaseAction lets
 * statementForAction check the input and build the text before a connection is asked for. The
 * connection is the only state, so calls share nothing else.
 */
#include "Operations/MorrowMySQLAlterDatabaseHelper.h"

#include "Operations/CreateMySQLDatabaseWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QRegularExpression>

MorrowMySQLAlterDatabaseHelper::MorrowMySQLAlterDatabaseHelper(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

MorrowMySQLAlterDatabaseHelper::~MorrowMySQLAlterDatabaseHelper() = default;

// The whole text must match once lowered: the server's "Yes" counts, while "Yes " with a trailing
// space, "1" or an empty text does not.
bool MorrowMySQLAlterDatabaseHelper::isDefaultMark(const QString& text)
{
    const QString lower = text.toLower();
    return lower == QLatin1String("yes") || lower == QLatin1String("true") || lower == QLatin1String("y");
}

// Works on its arguments alone, with no connection. The first loop groups rows by character set,
// the second builds the sets and chooses the default pair. Two rows for latin1 with collations a
// (unmarked) and b (Yes) become one set with two collations; a create with an empty current pair
// then preselects latin1 and b.
MySQLEngineOptions MorrowMySQLAlterDatabaseHelper::optionsFromRows(int action, const QList<QStringList>& rows,
                                                                   const QString& currentCharacterSet, const QString& currentCollation)
{
    // Sets in the order they first appear (the query's), each with its collations.
    QStringList order;
    // A QHash has no dependable iteration order, so the separate order list is what keeps the
    // query's sorting.
    QHash<QString, QList<MySQLCollation>> collations;
    QHash<QString, QString> descriptions;
    for (const QStringList& row : rows) {
        // QStringList::value gives an empty string past the end, so a short row is skipped below
        // rather than read out of range.
        const QString characterSet = row.value(0).trimmed();
        const QString description = row.value(1);
        const QString collation = row.value(2).trimmed();
        const bool isDefault = !row.value(3).isEmpty() && isDefaultMark(row.value(3));
        if (characterSet.isEmpty() || collation.isEmpty())
            continue;
        if (!collations.contains(characterSet))
            order.append(characterSet);
        collations[characterSet].append(MySQLCollation{collation, isDefault});
        // The first description that isn't empty wins; later rows of the same set can't replace
        // it.
        if (!description.isEmpty() && !descriptions.contains(characterSet))
            descriptions.insert(characterSet, description);
    }

    MySQLEngineOptions options;
    const bool alter = action == static_cast<int>(MySQLDatabaseAction::alter);
    const bool create = action == static_cast<int>(MySQLDatabaseAction::create);
    // For a create the server's own defaults go in first, so the marks found in the loop below
    // fill the pair only when the server named no character set.
    if (create) {
        options.defaultCharacterSet = currentCharacterSet;
        options.defaultCollation = currentCollation;
    }
    for (const QString& name : std::as_const(order)) {
        MySQLCharacterSet characterSet{name, descriptions.value(name), collations.value(name), false};
        if (alter && name == currentCharacterSet) {
            characterSet.isDefault = true;
            options.defaultCharacterSet = name;
            options.defaultCollation = currentCollation;
        } else if (create) {
            for (const MySQLCollation& collation : std::as_const(characterSet.collations)) {
                if (!collation.isDefault)
                    continue;
                characterSet.isDefault = true;
                // Once filled, the name is no longer empty, so the first set in query order with a
                // marked collation supplies the pair and later sets leave it alone.
                if (options.defaultCharacterSet.isEmpty()) {
                    options.defaultCharacterSet = name;
                    options.defaultCollation = collation.name;
                }
                break;
            }
        }
        options.characterSets.append(characterSet);
    }
    // Last resort, such as an alter whose current set isn't among the rows: with ascii listed
    // first, ascii and its first collation are preselected. With no rows at all and nothing from
    // the server, both names stay empty.
    if (options.defaultCharacterSet.isEmpty() && !options.characterSets.isEmpty()) {
        const MySQLCharacterSet& first = options.characterSets.first();
        options.defaultCharacterSet = first.name;
        options.defaultCollation = first.collations.isEmpty() ? QString() : first.collations.first().name;
    }
    return options;
}

// No value means there is no connection or the pool reported an error. Options with an empty list
// mean the call worked but the server gave nothing to pick from.
std::optional<MySQLEngineOptions> MorrowMySQLAlterDatabaseHelper::getEngineOptions(int action)
{
    if (!m_dbc)
        return std::nullopt;
    QList<QStringList> rows;
    QString currentCharacterSet;
    QString currentCollation;
    const std::shared_ptr<MorrowDBC> details = m_dbc;
    MorrowPoolRunOptions runOptions;
    runOptions.retryOnError = true;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // With retryOnError set the block may run more than once. Results live outside it, so
            // each run starts by emptying them; otherwise rows from a broken attempt would be
            // listed twice.
            rows.clear();
            currentCharacterSet.clear();
            currentCollation.clear();
            QBError queryError;
            const auto collations = client->executeQuery(
                QStringLiteral("SELECT c.CHARACTER_SET_NAME, cs.DESCRIPTION, c.COLLATION_NAME, c.IS_DEFAULT FROM "
                               "information_schema.COLLATIONS c LEFT JOIN information_schema.CHARACTER_SETS cs ON "
                               "c.CHARACTER_SET_NAME = cs.CHARACTER_SET_NAME ORDER BY DESCRIPTION ASC, COLLATION_NAME ASC;"),
                &queryError);
            // No list is not a failure: the sheet then offers nothing to pick.
            if (!collations)
                return;
            while (collations->next(blockError)) {
                QStringList row;
                // The four columns are stored in the order optionsFromRows reads them, so the
                // SELECT list and that method must change together. A NULL, as the LEFT JOIN
                // yields for a set without description, becomes an empty string.
                for (quint64 column = 0; column < 4; ++column)
                    row.append(collations->stringForColumnIndex(column).value_or(QString()));
                rows.append(row);
            }
            if (blockError && !blockError->isNull()) {
                QBLog(QStringLiteral("Error iterating collations: %1").arg(blockError->localizedDescription()));
                return;
            }
            QString current;
            // An alter without a database name sends no second query; the pair stays empty and
            // optionsFromRows falls back to the first listed set.
            if (action == static_cast<int>(MySQLDatabaseAction::alter) && !details->database().isEmpty())
                current = QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME, DEFAULT_COLLATION_NAME FROM information_schema.SCHEMATA "
                                         "WHERE SCHEMA_NAME = %1;")
                              .arg(details->escaper()->escapeStringLiteral(details->database()));
            else if (action == static_cast<int>(MySQLDatabaseAction::create))
                current = QStringLiteral("SELECT @@character_set_server AS default_character_set, @@collation_server AS default_collation;");
            if (current.isEmpty())
                return;
            // Without them nothing is preselected from the server; that is no failure either.
            QBError currentError;
            // The error stays in a local and is not copied to blockError, so a refusal here does
            // not discard the list already read.
            const auto values = client->executeQuery(current, &currentError);
            if (values && values->next(&currentError)) {
                currentCharacterSet = values->stringForColumnIndex(0).value_or(QString());
                currentCollation = values->stringForColumnIndex(1).value_or(QString());
            }
        },
        QStringLiteral("EncodingCollationProvider.getEngineOptions"), details, &error, runOptions);
    if (!error.isNull()) {
        QBLog(QStringLiteral("Error fetching encodings/collations: %1").arg(error.localizedDescription()));
        return std::nullopt;
    }
    return optionsFromRows(action, rows, currentCharacterSet, currentCollation);
}

std::optional<QString> MorrowMySQLAlterDatabaseHelper::statementForAction(int action, const QString& databaseName,
                                                                          const QString& characterSet, const QString& collation,
                                                                          QBError* error)
{
    QString name = databaseName;
    // Doubling is how MySQL escapes a backtick inside a quoted name: a`b ends up as `a``b` in the
    // statement.
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    // The set and collation go into the statement unquoted: only plain names pass.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (name.isEmpty() || !plain.match(characterSet).hasMatch() || !plain.match(collation).hasMatch()) {
        QBSetError(error, QBError::withDescription(errorDomain(), -2, QStringLiteral("Invalid input for database, character set, or collation.")));
        return std::nullopt;
    }
    if (action == static_cast<int>(MySQLDatabaseAction::alter))
        return QStringLiteral("ALTER DATABASE `%1` CHARACTER SET = %2 COLLATE = %3;").arg(name, characterSet, collation);
    if (action == static_cast<int>(MySQLDatabaseAction::create))
        return QStringLiteral("CREATE DATABASE `%1` CHARACTER SET = %2 COLLATE = %3;").arg(name, characterSet, collation);
    QBSetError(error, QBError::withDescription(errorDomain(), -1, QStringLiteral("Invalid database action.")));
    return std::nullopt;
}

bool MorrowMySQLAlterDatabaseHelper::applyChangesWithDatabaseAction(int action, const QString& databaseName,
                                                                    const MySQLCharacterSet& characterSet,
                                                                    const MySQLCollation& collation, QBError* error)
{
    // Building the text comes first, so bad input or an unknown action is reported without any use
    // of the pool.
    const std::optional<QString> statement = statementForAction(action, databaseName, characterSet.name, collation.name, error);
    if (!statement)
        return false;
    if (!m_dbc) {
        QBSetError(error, QBError::withDescription(errorDomain(), -2, QStringLiteral("Invalid input for database, character set, or collation.")));
        return false;
    }
    MorrowPoolRunOptions runOptions;
    runOptions.retryOnError = true;
    QBError blockKept;
    QBError poolError;
    bool ran = false;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            ran = client->executeNonQuery(*statement, blockError);
            if (!ran && blockError) {
                QBLog(QStringLiteral("Error executing SQL: %1").arg(blockError->localizedDescription()));
                blockKept = *blockError;
            }
        },
        QStringLiteral("EncodingCollationProvider.applyChanges"), m_dbc, &poolError, runOptions);
    if (!blockKept.isNull() || !poolError.isNull()) {
        QBSetError(error, !blockKept.isNull() ? blockKept : poolError);
        return false;
    }
    return ran;
}
