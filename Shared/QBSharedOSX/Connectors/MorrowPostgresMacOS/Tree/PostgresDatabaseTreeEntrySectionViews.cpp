/*
 * One class serves two folders, plain views and materialized views, and m_materializedViews
 * decides the title, the search scope and which loader load calls. Both loaders read
 * SQLPostgresView values and pass them to postgresViewEntries, which turns them into table entries
 * below this folder. The flag comes from create or from a restored dictionary, and has to be in
 * place before the folder is shown or loaded.
 */
#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresDatabaseTreeSchemaFolder.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Tree/SQLPostgresViewLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// Views and materialized views.

std::shared_ptr<PostgresDatabaseTreeEntrySectionViews> PostgresDatabaseTreeEntrySectionViews::create(const QString& parentSchema,
                                                                                                     bool materializedViews)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionViews>();
    section->setParentSchema(parentSchema);
    section->m_materializedViews = materializedViews;
    return section;
}

QString PostgresDatabaseTreeEntrySectionViews::displayName() const
{
    return m_materializedViews ? QObject::tr("Materialized Views") : QStringLiteral("Views");
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySectionViews::searchScope()
{
    // A folder of materialized views has no search scope, so callers must expect null.
    if (m_materializedViews)
        return nullptr;
    // Built at the first call and then reused, so later calls return the same object and changes
    // to the folder after that don't rebuild it.
    if (!m_searchScope)
        m_searchScope = PostgresDatabaseTree::folderSearchScope(*this, displayName(), QStringLiteral("VIEW"));
    return m_searchScope;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    return m_materializedViews ? loadMaterializedViews(details, error) : loadViews(details, error);
}

namespace {

// A given type overrides the one each view carries; with nullopt the view's own type is used. The
// parent is dereferenced for its delegate, so it must not be null when there are views. All the
// entries share the one connection pointer passed in.
QBDatabaseTreeEntryList postgresViewEntries(const QList<SQLPostgresView>& views, bool showSchema, std::optional<quint64> type,
                                            const QBDatabaseTreeEntryPointer& parent, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntryList entries;
    for (const SQLPostgresView& view : views) {
        auto entry = PostgresDatabaseTreeEntryDatabaseTable::create(view.schema(), view.name(), showSchema, type.value_or(view.type));
        entry->setParent(parent);
        entry->setDelegate(parent->weakDelegate());
        entry->setDbc(dbc);
        entries.append(entry);
    }
    return entries;
}

} // namespace

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionViews::loadViews(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QList<SQLPostgresView> views = SQLPostgresViewLoader(details).loadViewsInSchema(parentSchema(), error);
    // Collects the distinct schemas of the views, to tell whether names need their schema beside
    // them.
    QSet<QString> schemas;
    for (const SQLPostgresView& view : views)
        schemas.insert(view.schema());
    // The schema is shown only when the folder covers the whole database and the views don't all
    // share one schema. public.a and public.b give one schema, so it is hidden; public.a and
    // sales.b give two, so it is shown. An empty list counts zero, which has no effect as there
    // are no entries. shared_from_this needs the section to be held by a shared_ptr, as it is when
    // made through create.
    return postgresViewEntries(views, parentSchema().isEmpty() && schemas.size() != 1, std::nullopt, shared_from_this(), details);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionViews::loadMaterializedViews(const std::shared_ptr<MorrowDBC>& details,
                                                                                    QBError* error)
{
    const QList<SQLPostgresView> views = SQLPostgresViewLoader(details).loadMaterializedViewsInSchema(parentSchema(), error);
    // Schemas aren't counted here: a folder over the whole database shows them even if all its
    // materialized views share one. Each entry gets the materialized view type, whatever type the
    // loader set.
    return postgresViewEntries(views, parentSchema().isEmpty(), PostgresTableType::materializedView, shared_from_this(), details);
}

QMenu* PostgresDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // A read-only connection gets no item for creating a view, only the query and refresh items.
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        // If there is no stored query by this name, the item carries an empty text.
        made->addAction(makeMenuItem(QObject::tr("New view"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Runs after the last item is added, so that it covers the whole menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySectionViews::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    PostgresDatabaseTreeSchemaFolder::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without this key gives false, so the folder comes back as one of plain views.
    m_materializedViews = dictionary.value(QStringLiteral("materializedViews")).toBool();
}

QVariantMap PostgresDatabaseTreeEntrySectionViews::dictionaryRepresentation() const
{
    QVariantMap dictionary = PostgresDatabaseTreeSchemaFolder::dictionaryRepresentation();
    // Without this key a folder of materialized views would be restored as a folder of plain
    // views.
    dictionary.insert(QStringLiteral("materializedViews"), m_materializedViews);
    return dictionary;
}
