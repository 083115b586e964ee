#include "Tree/PostgresDatabaseTreeSupport.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTypes.h"
#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

namespace PostgresDatabaseTree {

void registerClasses()
{
    static const bool registered = [] {
        const auto add = [](const QString& name, QBDatabaseTreeEntry::Factory factory) {
            QBDatabaseTreeEntry::registerEntryClass(name, std::move(factory));
        };
#define MORROW_POSTGRES_TREE_CLASS(Class) add(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryServer);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabase);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySchema);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryNoDatabases);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTables);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabaseTable);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryDatabaseTableColumn);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryInheritedTables);
        MORROW_POSTGRES_TREE_CLASS(PostgresTreeEntrySectionTableIndexes);
        MORROW_POSTGRES_TREE_CLASS(PostgresTreeEntryTableIndex);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTriggers);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryTrigger);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionViews);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionFunctions);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryFunction);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionTypes);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntryObjectType);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySectionSequence);
        MORROW_POSTGRES_TREE_CLASS(PostgresDatabaseTreeEntrySequence);
#undef MORROW_POSTGRES_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc);
}

std::shared_ptr<MorrowDBC> copyOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? dbc->copyWithZone() : nullptr;
}

bool isReadOnly(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc && dbc->readOnly() != 0;
}

QString queryIdentifier(const QString& className, const QString& operation)
{
    return QStringLiteral("%1:%2").arg(className, operation);
}

std::optional<QString> storedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc ? dbc->queryLoader() : nullptr;
    return queries ? queries->queryByTitle(title) : std::nullopt;
}

std::shared_ptr<MorrowEscapingProtocol> escaperFor(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (dbc)
        return dbc->escaper();
    return PostgresDatabaseConnectionDetails::sharedEscaper();
}

std::optional<QString> filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                   const QHash<QString, MorrowQueryTemplateValue>& values, QBError* error)
{
    if (!dbc) {
        QBSetError(error, QBError::withDescription(QStringLiteral("postgres.databaseTree"), 0,
                                                   QObject::tr("No connection details specified.")));
        return std::nullopt;
    }
    return PostgresScript::namedQuery(dbc, title, values, error);
}

QString schemaCondition(const std::shared_ptr<MorrowDBC>& dbc, const QString& column, const QString& schema,
                        const QString& otherwise)
{
    if (schema.isEmpty())
        return otherwise;
    return QStringLiteral("%1 = %2").arg(column, escaperFor(dbc)->escapeStringLiteral(schema));
}

void reportFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain, const QBError& error, const QString& query)
{
    if (dbc && !error.isNull())
        dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), query}});
}

bool loadCycle(const QBDatabaseTreeEntryPointer& entry, QBSemaphore& semaphore, bool force, Loader loader, Finish finish)
{
    if (entry->childTreeEntries() && !force)
        return false;
    if (semaphore.wait(QBDispatchTimeNow) != 0)
        return true;
    entry->setIsLoadingAsync(true);
    if (auto reportTo = entry->delegate())
        reportTo->databaseTreeEntryDidBeginLoading(entry);
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry;
    QBSemaphore* const gate = &semaphore;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakEntry, gate, loader = std::move(loader),
                                                                           finish = std::move(finish)] {
        if (!weakEntry.lock())
            return;
        QBError error;
        QBDatabaseTreeEntryList loaded = loader(&error);
        fc_executeOnMainThread([weakEntry, gate, loaded = std::move(loaded), error, finish] {
            // The semaphore lives with its entry: nothing waits on a gone one.
            const QBDatabaseTreeEntryPointer self = weakEntry.lock();
            if (!self)
                return;
            self->setChildTreeEntries(finish(self, loaded, error));
            self->setIsLoadingAsync(false);
            if (auto reportTo = self->delegate())
                reportTo->databaseTreeEntryDidFinishLoading(self);
            gate->signal();
        });
    });
    return true;
}

QBDatabaseTreeEntryList errorReplacesList(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                          const QBError& error)
{
    if (!error.isNull())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

QBDatabaseTreeEntryList errorWhenListEmpty(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                           const QBError& error)
{
    if (!error.isNull() && loaded.isEmpty())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

QBDatabaseTreeEntryList makeFolders(const QString& parentSchema, const QBDatabaseTreeEntryPointer& parent)
{
    const std::shared_ptr<MorrowDBC> dbc = parent->dbc();
    const auto postgres = postgresDetails(dbc);
    QBDatabaseTreeEntryList folders;
    folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 0));
    if (postgres && postgres->supportsExternalTables())
        folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 1));
    if (postgres && postgres->supportsForeignTables())
        folders.append(PostgresDatabaseTreeEntrySectionTables::create(parentSchema, 4));
    folders.append(PostgresDatabaseTreeEntrySectionViews::create(parentSchema, false));
    if (postgres && postgres->supportsMaterlaizedViews())
        folders.append(PostgresDatabaseTreeEntrySectionViews::create(parentSchema, true));
    folders.append(PostgresDatabaseTreeEntrySectionFunctions::create(parentSchema));
    if (postgres && !QBString::isOlderThanVersion(postgres->serverVersion(), QStringLiteral("9.4")))
        folders.append(PostgresDatabaseTreeEntrySectionTypes::create(parentSchema));
    folders.append(PostgresDatabaseTreeEntrySectionSequence::create(parentSchema));
    for (const QBDatabaseTreeEntryPointer& folder : folders) {
        folder->setParent(parent);
        folder->setDelegate(parent->weakDelegate());
        folder->setDbc(copyOf(dbc));
    }
    return folders;
}

MorrowQueryTemplateValue namespaceClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema)
{
    const QString condition = schemaCondition(dbc, QStringLiteral("n.nspname"), schema, QString());
    return MorrowQueryTemplateValue::clause(condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition);
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QString(QStringLiteral("")) : text;
}

void openScriptTab(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader)
{
    if (QObject* helper = entry.contextHelper())
        QMetaObject::invokeMethod(helper, "addQueryTabWithQueryLoader", Q_ARG(QVariant, QVariant::fromValue(loader)));
}

void disableUnansweredItems(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* item : menu->actions()) {
        if (QMenu* submenu = item->menu()) {
            disableUnansweredItems(submenu);
            continue;
        }
        const QByteArray action = item->property("action").toByteArray();
        if (action.isEmpty())
            continue;
        const QObject* target = item->property("target").value<QObject*>();
        QWidget* window = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
        const bool answered = (target && QBResponderChain::answers(target, action))
                              || QBResponderChain::targetForAction(action, window) != nullptr;
        if (!answered)
            item->setEnabled(false);
    }
}

QBDatabaseTreeEntryList entriesForRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& details, const QString& query,
                                       const QString& operation, const RowEntryMaker& make, QBError* error)
{
    const QBDatabaseTreeEntryPointer parent = entry.shared_from_this();
    QBDatabaseTreeEntryList entries;
    entry.executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                if (QBDatabaseTreeEntryPointer made = make(*rows)) {
                    made->setParent(parent);
                    made->setDelegate(entry.weakDelegate());
                    entries.append(made);
                }
            }
        },
        queryIdentifier(entry.className(), operation), details, error);
    return entries;
}

std::shared_ptr<QBDatabaseTreeSearchScope> folderSearchScope(QBDatabaseTreeEntry& folder, const QString& name, const QString& entryType)
{
    const QBDatabaseTreeEntryPointer up = folder.parent();
    return std::make_shared<QBDatabaseTreeSearchScope>(
        3, name, up ? up->searchScope() : nullptr, false,
        [entryType](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
            return type.compare(entryType, Qt::CaseInsensitive) == 0;
        });
}

QMenu* queryAndRefreshMenu(QBDatabaseTreeEntry& entry, QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(entry.newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(entry.refreshMenuItem(made));
    disableUnansweredItems(made);
    return made;
}

QBDatabaseTreeEntryList errorWhenNothingShown(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                              const QBError& error)
{
    if (!error.isNull() && entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

bool localizedLessThan(const QString& first, const QString& second)
{
    return QString::localeAwareCompare(first.toCaseFolded(), second.toCaseFolded()) < 0;
}

} // namespace PostgresDatabaseTree

QIcon PostgresDatabaseTreeSchemaFolder::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

void PostgresDatabaseTreeSchemaFolder::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeSchemaFolder::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), PostgresDatabaseTree::orEmpty(m_parentSchema));
    return dictionary;
}
