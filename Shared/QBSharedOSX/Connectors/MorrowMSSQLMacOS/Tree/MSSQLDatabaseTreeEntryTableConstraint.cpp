/*
 * Implements the tree entry for a default constraint on a table column, and writes its scripts
 * locally from the stored names and value. createSQL and dropSQL take the escaper from the current
 * connection, and menu() calls them at once, so the script items hold finished text. The
 * dictionary methods save and restore the fields those scripts are built from.
 */
#include "Tree/MSSQLDatabaseTreeEntryTableConstraint.h"

#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>

// Removes one outer pair of parentheses per pass until the text no longer both starts and ends
// with one. For ((0)) the passes give (0) and then 0; a bare () ends as an empty string, which
// stops the loop.
QString MSSQLDatabaseTreeEntryTableConstraint::cleanedDefault(QString definition)
{
    while (!definition.isEmpty() && definition.startsWith(u'(') && definition.endsWith(u')'))
        definition = definition.mid(1, definition.size() - 2);
    return definition;
}

// Gives an empty string without a connection or escaper, since names can't be quoted then.
QString MSSQLDatabaseTreeEntryTableConstraint::createSQL() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return QString();
    // Puts the value back into a single pair of parentheses, so a defaultValue of 0 is written as
    // DEFAULT (0). The value is inserted as SQL text, not quoted. All four arguments go into one
    // arg() call, so a percent sign followed by a digit in a name or value is not taken for a
    // placeholder.
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 DEFAULT (%3) FOR %4;")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(constraintName), defaultValue,
             escaper->escapeObject(targetColumn));
}

QString MSSQLDatabaseTreeEntryTableConstraint::dropSQL() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return QString();
    // T-SQL lets the word CONSTRAINT be left out after DROP, so the bare name is enough.
    return QStringLiteral("ALTER TABLE %1 DROP %2;").arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(constraintName));
}

QIcon MSSQLDatabaseTreeEntryTableConstraint::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Constraint"));
}

QMenu* MSSQLDatabaseTreeEntryTableConstraint::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    auto* script = made->addMenu(QStringLiteral("Script as"));
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), createSQL());
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"), dropSQL());
    // The drop has to come first: the constraint name must be free, and a column can hold only one
    // default, before the new one is added.
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                           QStringLiteral("%1\r\n%2").arg(dropSQL(), createSQL()));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableConstraint::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base class restores its own part before the fields of this class are read; a missing key
    // leaves the field empty.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    targetColumn = dictionary.value(QStringLiteral("targetColumn")).toString();
    constraintName = dictionary.value(QStringLiteral("constraintName")).toString();
    constraintDefinition = dictionary.value(QStringLiteral("constraintDefinition")).toString();
    defaultValue = dictionary.value(QStringLiteral("defaultValue")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryTableConstraint::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The keys must stay the same as those read in initWithDictionaryRepresentation, or a restored
    // entry loses the value.
    dictionary.insert(QStringLiteral("tablePath"), tablePath);
    dictionary.insert(QStringLiteral("targetColumn"), QBDatabaseTreeLoading::orEmpty(targetColumn));
    dictionary.insert(QStringLiteral("constraintName"), QBDatabaseTreeLoading::orEmpty(constraintName));
    dictionary.insert(QStringLiteral("constraintDefinition"), QBDatabaseTreeLoading::orEmpty(constraintDefinition));
    dictionary.insert(QStringLiteral("defaultValue"), QBDatabaseTreeLoading::orEmpty(defaultValue));
    return dictionary;
}
