/*
 * Lists the functions and procedures of one schema, or of the whole database when the parent
 * schema is empty. load picks a named query by server version, turns each row into a function
 * entry inside a query block, and passes the list through sortFunctions. A failure is reported
 * after the block together with the query text, and the rows read before it are still returned.
 * The menu offers a new function only on a writable connection.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterFunctionQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

// Functions and procedures.

std::shared_ptr<PostgresDatabaseTreeEntrySectionFunctions> PostgresDatabaseTreeEntrySectionFunctions::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionFunctions>();
    section->setParentSchema(parentSchema);
    return section;
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySectionFunctions::searchScope()
{
    // Created on first demand and kept, so repeated calls return the same scope object.
    if (!m_searchScope)
        m_searchScope = PostgresDatabaseTree::folderSearchScope(*this, QStringLiteral("Functions"), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

QString PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(const QString& serverVersion)
{
    const QString title = QStringLiteral("List_StoredProceduresInDatabase_NonSystem");
    // A version not known yet is taken for a current server.
    static const QRegularExpression numbered(QStringLiteral("^\\d+(\\.\\d+)*$"));
    // Only digits separated by dots count as a known version: "14.2" passes, while an empty string
    // or "16beta1" does not and gets the plain title.
    if (!numbered.match(serverVersion.trimmed()).hasMatch())
        return title;
    // This test has to come before the one for 11, because a version below 8.4 is below 11 too.
    // "8.3" gives the "_Pre8.4" title, "9.6" gives "_Pre11", and "11" or "14.2" the plain one.
    if (QBString::isOlderThanVersion(serverVersion, QStringLiteral("8.4")))
        return title + QStringLiteral("_Pre8.4");
    if (QBString::isOlderThanVersion(serverVersion, QStringLiteral("11")))
        return title + QStringLiteral("_Pre11");
    return title;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionFunctions::sortFunctions(QBDatabaseTreeEntryList entries)
{
    // The stable sort keeps overloads, which share schema and name, in the order the server
    // returned them.
    std::stable_sort(entries.begin(), entries.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        // The cast is unchecked, so the list may hold only function entries, as the one built in
        // load does.
        const QStringList first = static_cast<const PostgresDatabaseTreeEntryFunction*>(a.get())->functionPath();
        const QStringList second = static_cast<const PostgresDatabaseTreeEntryFunction*>(b.get())->functionPath();
        // Schemas that differ only in case count as one here, and the routine name then decides
        // the order. value() returns an empty string for an index outside the list, so an empty
        // path is harmless, even with the index -1 below.
        if (first.value(0).compare(second.value(0), Qt::CaseInsensitive) != 0)
            return PostgresDatabaseTree::localizedLessThan(first.value(0), second.value(0));
        return PostgresDatabaseTree::localizedLessThan(first.value(first.size() - 1), second.value(second.size() - 1));
    });
    return entries;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionFunctions::load(const std::shared_ptr<MorrowDBC>& details,
                                                                                 QBError* error)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    // Without a parent schema the list can mix several schemas, so each entry is told to show its
    // own.
    const bool showSchema = parentSchema().isEmpty();
    QBDatabaseTreeEntryList entries;
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from an empty list, so a repeated run of the block would not add to earlier
            // rows.
            entries.clear();
            // If the client is of another class, the cast gives null and the version stays empty,
            // which routineListTitle treats as a current server.
            const auto postgresClient = std::dynamic_pointer_cast<PostgresDatabaseClient>(client);
            const QString title = routineListTitle(postgresClient ? postgresClient->postgresVersion() : QString());
            const std::optional<QString> query = MorrowNamedQuery::filledQuery(
                details, title, {{QStringLiteral("SCHEMA_CLAUSE"), PostgresDatabaseTree::namespaceClause(details, parentSchema())}}, blockError);
            if (!query)
                return;
            // Copied out of the block for the failure report below; it stays empty if the query
            // could not be filled.
            queryText = *query;
            const auto rows = client->executeQuery(*query, blockError);
            // The result set is tested first, because without one there is nothing to call next()
            // on.
            while (rows && rows->next(blockError)) {
                QString arguments = rows->stringForColumnIndex(3).value_or(QString(QStringLiteral("")));
                // A routine without arguments arrives as "()" and is shown with no argument text,
                // while "(integer)" is kept as it is.
                if (arguments == QLatin1String("()"))
                    arguments = QStringLiteral("");
                // Columns 1 and 2 form the path that sortFunctions reads as schema and name. One
                // reader serves all three version titles, so their queries must return the same
                // column order.
                auto entry = PostgresDatabaseTreeEntryFunction::create(
                    QStringList{rows->stringForColumnIndex(1).value_or(QString()), rows->stringForColumnIndex(2).value_or(QString())},
                    rows->stringForColumnIndex(0).value_or(QString()), arguments, showSchema,
                    rows->stringForColumnIndex(4).value_or(QString()));
                entry->setParent(self);
                entry->setDelegate(weakDelegate());
                entry->setDbc(PostgresDatabaseTree::copyOf(details));
                entry->setDetails(arguments);
                entries.append(entry);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadProcedures:error:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadProcedures"), failure, queryText);
        QBSetError(error, failure);
    }
    return sortFunctions(entries);
}

QMenu* PostgresDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        // If there is no stored "NewFunction" query, the item carries an empty string.
        made->addAction(makeMenuItem(QStringLiteral("New function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

