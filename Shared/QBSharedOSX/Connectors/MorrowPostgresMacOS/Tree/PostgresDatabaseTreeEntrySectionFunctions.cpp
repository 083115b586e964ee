#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptObjectQueryLoaders.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBError.h>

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
    if (!m_searchScope)
        m_searchScope = PostgresDatabaseTree::folderSearchScope(*this, QStringLiteral("Functions"), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool force)
{
    return PostgresDatabaseTree::loadWith(*this, loadSemaphore(), force, &PostgresDatabaseTreeEntrySectionFunctions::loadProcedures, PostgresDatabaseTree::errorWhenListEmpty);
}

QString PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(const QString& serverVersion)
{
    const QString title = QStringLiteral("List_StoredProceduresInDatabase_NonSystem");
    // A version not known yet is taken for a current server.
    static const QRegularExpression numbered(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!numbered.match(serverVersion.trimmed()).hasMatch())
        return title;
    if (QBString::isOlderThanVersion(serverVersion, QStringLiteral("8.4")))
        return title + QStringLiteral("_Pre8.4");
    if (QBString::isOlderThanVersion(serverVersion, QStringLiteral("11")))
        return title + QStringLiteral("_Pre11");
    return title;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionFunctions::sortFunctions(QBDatabaseTreeEntryList entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        const QStringList first = static_cast<const PostgresDatabaseTreeEntryFunction*>(a.get())->functionPath();
        const QStringList second = static_cast<const PostgresDatabaseTreeEntryFunction*>(b.get())->functionPath();
        if (first.value(0).compare(second.value(0), Qt::CaseInsensitive) != 0)
            return PostgresDatabaseTree::localizedLessThan(first.value(0), second.value(0));
        return PostgresDatabaseTree::localizedLessThan(first.value(first.size() - 1), second.value(second.size() - 1));
    });
    return entries;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionFunctions::loadProcedures(const std::shared_ptr<MorrowDBC>& details,
                                                                                 QBError* error)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    const bool showSchema = parentSchema().isEmpty();
    QBDatabaseTreeEntryList entries;
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto postgresClient = std::dynamic_pointer_cast<PostgresDatabaseClient>(client);
            const QString title = routineListTitle(postgresClient ? postgresClient->postgresVersion() : QString());
            const std::optional<QString> query = MorrowNamedQuery::filledQuery(
                details, title, {{QStringLiteral("SCHEMA_CLAUSE"), PostgresDatabaseTree::namespaceClause(details, parentSchema())}}, blockError);
            if (!query)
                return;
            queryText = *query;
            const auto rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                QString arguments = rows->stringForColumnIndex(3).value_or(QString(QStringLiteral("")));
                if (arguments == QLatin1String("()"))
                    arguments = QStringLiteral("");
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
        made->addAction(makeMenuItem(QStringLiteral("New function"), "addQueryTab",
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

std::shared_ptr<PostgresDatabaseTreeEntryFunction> PostgresDatabaseTreeEntryFunction::create(const QStringList& functionPath,
                                                                                             const QString& oid,
                                                                                             const QString& overload,
                                                                                             bool displaySchema,
                                                                                             const QString& proKind)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryFunction>();
    entry->m_functionPath = functionPath;
    entry->m_oid = oid;
    entry->m_functionOverload = overload;
    entry->m_shouldDisplaySchema = displaySchema;
    entry->m_proKind = proKind;
    return entry;
}

QString PostgresDatabaseTreeEntryFunction::displayName() const
{
    if (m_shouldDisplaySchema)
        return m_functionPath.join(u'.');
    return m_functionPath.isEmpty() ? QBDatabaseTreeEntry::displayName() : m_functionPath.last();
}

QIcon PostgresDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(isProcedure() ? QStringLiteral("DatabaseTree-StoredProcedure") : QStringLiteral("DatabaseTree-Function"));
}

bool PostgresDatabaseTreeEntryFunction::prepareCell(QVariantMap* cell)
{
    if (!cell || cell->value(QStringLiteral("cellIdentifier")).toString() != tableCellIdentifier())
        return false;
    cell->insert(QStringLiteral("columnNameTextField"), displayName());
    QString details = QStringLiteral("(%1)").arg(m_functionOverload.isEmpty() ? QStringLiteral("no overload") : m_functionOverload);
    if (isAggregate())
        details += QStringLiteral(", aggregate");
    cell->insert(QStringLiteral("columnDetailsTextField"), details);
    return true;
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntryFunction::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterFunctionQueryLoader>(m_functionPath, m_functionOverload, m_oid,
                                                                    PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntryFunction::cmdDown()
{
    if (isAggregate())
        return;
    PostgresDatabaseTree::openScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        const bool procedure = isProcedure();
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New function"), "addQueryTab",
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        if (!isAggregate())
            made->addAction(makeMenuItem(procedure ? QStringLiteral("Alter Procedure") : QStringLiteral("Alter Function"),
                                         "addQueryTabWithQueryLoader", QVariant::fromValue(queryLoaderForAlter()), made));
        made->addSeparator();
        made->addAction(makeMenuItem(procedure ? QStringLiteral("Drop Procedure")
                                     : isAggregate() ? QStringLiteral("Drop Aggregate") : QStringLiteral("Drop Function"),
                                     "confirmDropFunction", QVariant::fromValue(shared_from_this()), made));
    }
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    if (dictionary.contains(QStringLiteral("functionPath"))) {
        m_functionPath = dictionary.value(QStringLiteral("functionPath")).toStringList();
    } else {
        const QString schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
        if (!schema.isEmpty())
            m_functionPath = QStringList{schema, dictionary.value(QStringLiteral("functionName"), QString(QStringLiteral(""))).toString()};
    }
    m_oid = dictionary.value(QStringLiteral("functionOID"), QString(QStringLiteral(""))).toString();
    m_functionOverload = dictionary.value(QStringLiteral("functionOverload"), QString(QStringLiteral(""))).toString();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
    m_proKind = dictionary.contains(QStringLiteral("proKind")) ? std::optional<QString>(dictionary.value(QStringLiteral("proKind")).toString())
                                                               : std::nullopt;
}

QVariantMap PostgresDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionPath"), m_functionPath);
    dictionary.insert(QStringLiteral("functionOverload"), PostgresDatabaseTree::orEmpty(m_functionOverload));
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    if (m_proKind)
        dictionary.insert(QStringLiteral("proKind"), *m_proKind);
    dictionary.insert(QStringLiteral("functionOID"), PostgresDatabaseTree::orEmpty(m_oid));
    return dictionary;
}
