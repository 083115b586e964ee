#include "Tree/MySQLDatabaseTreeSections.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeLeaves.h"

#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>
#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>
#include <MorrowMySQLCore/Users/MySQLUserHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// A folder's scope: its hits are entries of exactly these type texts.
std::shared_ptr<QBDatabaseTreeSearchScope> mySQLFolderScope(QBDatabaseTreeEntry& folder, const QString& name, const QStringList& types,
                                                            bool canHaveChildren)
{
    const QBDatabaseTreeEntryPointer up = folder.parent();
    return std::make_shared<QBDatabaseTreeSearchScope>(
        3, name, up ? up->searchScope() : nullptr, canHaveChildren,
        [types](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return types.contains(type); });
}

QBDatabaseTreeEntryList sortedByTableName(QBDatabaseTreeEntryList tables)
{
    std::stable_sort(tables.begin(), tables.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return QBDatabaseTreeLoading::localizedLessThan(static_cast<MySQLDatabaseTreeEntryDatabaseTable&>(*a).tableName(),
                                                        static_cast<MySQLDatabaseTreeEntryDatabaseTable&>(*b).tableName());
    });
    return tables;
}

// A failed listing leaves the folder empty: the error was reported.
QBDatabaseTreeEntryList listedOrNothing(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError& error)
{
    return error.isNull() ? loaded : QBDatabaseTreeEntryList();
}

} // namespace

// Tables.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionTables::searchScope()
{
    if (!m_searchScope)
        m_searchScope = mySQLFolderScope(*this, QStringLiteral("Tables"), {QStringLiteral("TABLE")}, false);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError* error) {
            const auto self = weakSelf.lock();
            return self ? loadTablesWithDBC(details, *self, error) : QBDatabaseTreeEntryList();
        },
        QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionTables::loadTablesWithDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBDatabaseTreeEntry& parent, QBError* error)
{
    if (!dbc)
        return {};
    const std::optional<QString> text = QBDatabaseTreeLoading::storedQuery(dbc, QStringLiteral("ListTables"));
    const QString database = dbc->database();
    const std::optional<QString> query = MorrowQueryTemplate::fill(
        text.value_or(QString()),
        {{QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(database)},
         {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(database)}},
        *dbc->escaper(), error);
    if (!query)
        return {};
    QBDatabaseTreeEntryList tables = QBDatabaseTreeLoading::entriesForRows(
        parent, dbc, *query, QStringLiteral("MySQLDatabaseTreeEntrySectionTables:loadTablesWithDBC:parent:error:"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // The listing names views too; they have a section of their own.
            if (row.stringForColumnIndex(1).value_or(QString()).contains(QStringLiteral("VIEW"), Qt::CaseInsensitive))
                return nullptr;
            auto table = MySQLDatabaseTreeEntryDatabaseTable::create(row.stringForColumnIndex(0).value_or(QString()));
            table->setDbc(dbc);
            return table;
        },
        error);
    return sortedByTableName(tables);
}

bool MySQLDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabaseTable>(child);
        if (table && table->tablePath() == std::optional<QStringList>(path))
            return true;
    }
    return false;
}

QBDatabaseTreeEntryPointer MySQLDatabaseTreeEntrySectionTables::addObject(const QStringList& path, qint32 objectType,
                                                                          bool* alreadyExists)
{
    const bool exists = objectExists(path, objectType);
    if (alreadyExists)
        *alreadyExists = exists;
    if (exists || objectType != 2 || path.isEmpty() || path.last().isEmpty())
        return nullptr;
    auto table = MySQLDatabaseTreeEntryDatabaseTable::create(path.last());
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList updated = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    updated.append(table);
    setChildTreeEntries(sortEntries(updated));
    return table;
}

QAction* MySQLDatabaseTreeEntrySectionTables::createExportMenuItem(QObject* parent)
{
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectGroup;
    selection.selectionDisplay = QStringLiteral("Tables");
    return makeMenuItem(QStringLiteral("MySQL"), "exportDatabaseAsMySQL", QVariant::fromValue(selection), parent);
}

QMenu* MySQLDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    if (!readOnly) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("New table..."), "addNewTable", QVariant::fromValue(shared_from_this()), made));
        made->addAction(makeMenuItem(QObject::tr("New view"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(createExportMenuItem(exportMenu));
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Views.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionViews::searchScope()
{
    if (!m_searchScope)
        m_searchScope = mySQLFolderScope(*this, QStringLiteral("Views"), {QStringLiteral("VIEW")}, false);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionViews::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntrySectionViews::loadTables, listedOrNothing);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionViews::loadTables(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QBDatabaseTreeEntryList views = QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW FULL TABLES WHERE Table_Type = 'VIEW' OR Table_Type = 'SYSTEM VIEW'"),
        QStringLiteral("loadTables:error:"),
        [&](DatabaseResultSet& row) {
            auto view = MySQLDatabaseTreeEntryDatabaseTable::create(row.stringForColumnIndex(0).value_or(QString()), true);
            view->setDbc(details);
            return view;
        },
        error);
    return sortedByTableName(views);
}

QMenu* MySQLDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("New table..."), "addNewTable", QVariant::fromValue(shared_from_this()), made));
        made->addAction(makeMenuItem(QObject::tr("New view"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Programmability.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionProgrammability::searchScope()
{
    if (!m_searchScope)
        m_searchScope = mySQLFolderScope(*this, QStringLiteral("Programmability"),
                                         {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")}, true);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionStoredProcedures>(),
                                     QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionFunctions>()};
    for (const QBDatabaseTreeEntryPointer& section : sections)
        QBDatabaseTreeLoading::adoptChild(section, self);
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return true;
}

// Stored procedures and functions.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    if (!m_searchScope)
        m_searchScope = mySQLFolderScope(*this, QStringLiteral("Stored Procedures"), {QStringLiteral("PROCEDURE")}, false);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionStoredProcedures::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntrySectionStoredProcedures::loadProcedures,
                                           listedOrNothing);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionStoredProcedures::loadProcedures(const std::shared_ptr<MorrowDBC>& details,
                                                                                      QBError* error)
{
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW PROCEDURE STATUS WHERE Db = DATABASE();"), QStringLiteral("loadProcedures:error:"),
        [&](DatabaseResultSet& row) {
            const QString name = row.stringForColumnIndex(1).value_or(QString());
            auto procedure = MySQLDatabaseTreeEntryStoredProcedure::create(name, name);
            procedure->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return procedure;
        },
        error);
}

QMenu* MySQLDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), "addQueryTab",
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                 made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope)
        m_searchScope = mySQLFolderScope(*this, QStringLiteral("Functions"), {QStringLiteral("FUNCTION")}, false);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntrySectionFunctions::loadFunctions,
                                           listedOrNothing);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionFunctions::loadFunctions(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW FUNCTION STATUS WHERE Db = DATABASE();"), QStringLiteral("loadFunctions:error:"),
        [&](DatabaseResultSet& row) {
            const QString name = row.stringForColumnIndex(1).value_or(QString());
            auto function = MySQLDatabaseTreeEntryFunction::create(name, name);
            function->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return function;
        },
        error);
}

QMenu* MySQLDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Triggers of a table.

bool MySQLDatabaseTreeEntrySectionTriggers::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntrySectionTriggers::loadTriggers,
                                           QBDatabaseTreeLoading::errorWhenNothingShown);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionTriggers::loadTriggers(const std::shared_ptr<MorrowDBC>&, QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBError failure;
    const QList<std::shared_ptr<MySQLTriggerModel>> models = MySQLAlterTriggersLogic(m_tablePath, details).loadTriggers(&failure);
    if (!failure.isNull()) {
        if (details)
            details->reportSQLError(QBError(QStringLiteral("mysql.databaseTree.loadIndexes"), failure.code(), failure.userInfo()), {});
        QBSetError(error, failure);
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList triggers;
    for (const std::shared_ptr<MySQLTriggerModel>& model : models) {
        auto trigger = MySQLTreeEntryTriggerIndex::create(model->triggerName, m_tablePath);
        trigger->setParent(self);
        trigger->setDelegate(weakDelegate());
        trigger->setDbc(details);
        triggers.append(trigger);
    }
    return triggers;
}

QMenu* MySQLDatabaseTreeEntrySectionTriggers::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}

void MySQLDatabaseTreeEntrySectionTriggers::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeFolderEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
}

QVariantMap MySQLDatabaseTreeEntrySectionTriggers::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeFolderEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    return dictionary;
}

// The server's accounts.

QIcon MySQLDatabaseTreeEntrySectionUsers::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Users"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder")) : own;
}

bool MySQLDatabaseTreeEntrySectionUsers::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntrySectionUsers::loadUsers,
                                           QBDatabaseTreeLoading::errorWhenListEmpty);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionUsers::loadUsers(const std::shared_ptr<MorrowDBC>&, QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList users;
    for (const MySQLUser& account : MySQLUserHelper(details).loadUsers(error)) {
        auto user = MySQLDatabaseTreeEntryUser::create(account.username, account.host);
        user->setParent(self);
        user->setDelegate(weakDelegate());
        user->setDbc(QBDatabaseTreeLoading::copyOf(details));
        users.append(user);
    }
    return users;
}

QMenu* MySQLDatabaseTreeEntrySectionUsers::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}
