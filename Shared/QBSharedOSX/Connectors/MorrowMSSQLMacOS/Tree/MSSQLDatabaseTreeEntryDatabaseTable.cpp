#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"

#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptTablesAsMySQL.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

namespace MSSQLDatabaseTree {

void addScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                   MSSQLScriptQueryLoaders::TextBlock text)
{
    menu->addMenu(entry.createScriptToOptionsMenu(title, tabTitle.arg(entry.displayName()),
                                                  MSSQLScriptQueryLoaders::loader(entry.dbc(), std::move(text)), menu));
}

void addMySQLExportItem(QBDatabaseTreeEntry& entry, QMenu* menu, const std::optional<QStringList>& tablePath)
{
    const std::shared_ptr<MorrowDBC> details = entry.dbc();
    addScriptItem(entry, menu, QStringLiteral("MySQL"), QStringLiteral("MySQL: %1"),
                  [tablePath, details](QBError* error) -> std::optional<QString> {
                      if (tablePath)
                          return MSSQLScriptTablesAsMySQL::scriptForTable(*tablePath, true, true, true, details, error);
                      return MSSQLScriptTablesAsMySQL::scriptForAllTables(details, error);
                  });
}

void addStaticScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                         const QString& text)
{
    menu->addMenu(entry.createScriptToOptionsMenu(title, tabTitle.arg(entry.displayName()),
                                                  std::make_shared<MorrowStaticQueryLoader>(text), menu));
}

// No separator first, last or beside another.
void tidySeparators(QMenu* menu)
{
    QAction* previous = nullptr;
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() && (!previous || previous->isSeparator())) {
            menu->removeAction(item);
            continue;
        }
        previous = item;
    }
    if (previous && previous->isSeparator())
        menu->removeAction(previous);
}

} // namespace MSSQLDatabaseTree

// Tables section.

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionTables::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Tables"), QStringLiteral("TABLE"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionTables::loadTables,
                                           QBDatabaseTreeLoading::errorBesideShown);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTables::loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QList<QStringList> tables = MSSQLTreeLoaders::loadTables(dbc, m_defaultSchemaName.value_or(QString()), error);
    const QStringList hidden = MSSQLDatabaseTree::hiddenSchemas(dbc);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    for (const QStringList& path : tables) {
        if (path.size() > 1 && !path.first().isEmpty() && hidden.contains(path.first()))
            continue;
        auto table = MSSQLDatabaseTreeEntryDatabaseTable::create(path);
        MSSQLDatabaseTree::adopt(table, self);
        entries.append(table);
    }
    return entries;
}

QBDatabaseTreeEntryPointer MSSQLDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                         bool* alreadyExists)
{
    QStringList path = objectPath;
    if (path.size() == 1) {
        if (m_defaultSchemaName.value_or(QString()).isEmpty() && dbc())
            m_defaultSchemaName = dbc()->defaultSchemas().value(0);
        if (!m_defaultSchemaName.value_or(QString()).isEmpty())
            path.prepend(*m_defaultSchemaName);
    }
    const bool exists = objectExists(path, objectType);
    if (alreadyExists)
        *alreadyExists = exists;
    if (exists || objectType != 2)
        return nullptr;
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create(path);
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    setChildTreeEntries(sortEntries(children));
    return table;
}

bool MSSQLDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(child);
        if (table && table->path() == path)
            return true;
    }
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."), "addNewTable", QVariant(), made));
        made->addSeparator();
    }
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL"), "exportDatabaseAsMSSQL",
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Tables")}),
                                       exportMenu));
    MSSQLDatabaseTree::addMySQLExportItem(*this, exportMenu, std::nullopt);
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    if (dictionary.contains(QStringLiteral("defaultSchemaName")))
        m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
}

QVariantMap MSSQLDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_defaultSchemaName)
        dictionary.insert(QStringLiteral("defaultSchemaName"), *m_defaultSchemaName);
    return dictionary;
}

// Views section.

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionViews::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Views"), QStringLiteral("VIEW"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionViews::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionViews::loadTables,
                                           QBDatabaseTreeLoading::errorBesideShown);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionViews::loadTables(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString query = QBDatabaseTreeLoading::storedQuery(dbc, QStringLiteral("List_ViewsInDatabase_NonSystem")).value_or(QString());
    QBError failure;
    QBDatabaseTreeEntryList views = QBDatabaseTreeLoading::entriesForRows(
        *this, dbc, query, QStringLiteral("loadTables:error:"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString schema = MSSQLScript::text(row, 1);
            const QString name = MSSQLScript::text(row, 2);
            auto view = MSSQLDatabaseTreeEntryDatabaseTable::create(schema.isEmpty() ? QStringList{name} : QStringList{schema, name}, true);
            return view;
        },
        &failure);
    for (const QBDatabaseTreeEntryPointer& view : views)
        view->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, QStringLiteral("mssqsql.databaseTree.loadViews"), failure, query);
        QBSetError(error, failure);
    }
    const QStringList hidden = MSSQLDatabaseTree::hiddenSchemas(dbc);
    QBDatabaseTreeEntryList shown;
    for (const QBDatabaseTreeEntryPointer& view : views) {
        const QStringList path = static_cast<MSSQLDatabaseTreeEntryDatabaseTable&>(*view).path();
        if (path.size() < 2 || !hidden.contains(path.first()))
            shown.append(view);
    }
    return shown;
}

QMenu* MSSQLDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL..."), "exportDatabaseAsMSSQL",
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Views")}),
                                       exportMenu));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// A table or view.

std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable> MSSQLDatabaseTreeEntryDatabaseTable::create(const QStringList& path, bool isView)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTable>();
    made->setTablePath(path);
    made->m_isView = isView;
    made->setCanHaveChildren(true);
    return made;
}

std::optional<QStringList> MSSQLDatabaseTreeEntryDatabaseTable::fullTablePath() const
{
    QStringList full = path();
    if (dbc() && !dbc()->database().isEmpty())
        full.prepend(dbc()->database());
    return full;
}

void MSSQLDatabaseTreeEntryDatabaseTable::tableRenamedToPath(const QStringList& newPath)
{
    setTablePath(newPath);
    const QString name = newPath.value(newPath.size() - 1);
    std::function<void(const QBDatabaseTreeEntryList&)> walk = [&](const QBDatabaseTreeEntryList& entries) {
        for (const QBDatabaseTreeEntryPointer& entry : entries) {
            if (auto* column = dynamic_cast<MSSQLDatabaseTreeEntryDatabaseTableColumn*>(entry.get()))
                column->tableName = name;
            walk(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()));
        }
    };
    walk(childTreeEntries().value_or(QBDatabaseTreeEntryList()));
}

QString MSSQLDatabaseTreeEntryDatabaseTable::displayName() const
{
    const QStringList parts = path();
    if (isSearchResult() && parts.size() >= 2)
        return parts.last();
    return parts.join(u'.');
}

QIcon MSSQLDatabaseTreeEntryDatabaseTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

std::optional<QString> MSSQLDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return displayName();
    const QStringList parts = path();
    if (!m_defaultSchemaName.isEmpty() && parts.size() > 1 && parts.first().compare(m_defaultSchemaName, Qt::CaseInsensitive) == 0)
        return escaper->escapeObjectPath({parts.last()});
    return escaper->escapeObjectPath(parts);
}

bool MSSQLDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    if (const auto& children = childTreeEntries()) {
        if (force) {
            for (const QBDatabaseTreeEntryPointer& child : *children)
                child->loadEntriesAsync(true);
        }
        return false;
    }
    const QStringList parts = path();
    const QStringList schemaAndName{parts.value(0), parts.value(parts.size() - 1)};
    auto columns = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableColumns>();
    columns->setTablePath(parts);
    auto keys = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableKeys>();
    keys->setTablePath(schemaAndName);
    auto indexes = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableIndexes>();
    indexes->setTablePath(schemaAndName);
    indexes->setIsView(m_isView);
    auto triggers = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableTriggers>();
    triggers->setTablePath(schemaAndName);
    auto constraints = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableConstraints>();
    constraints->setTablePath(parts);
    const QBDatabaseTreeEntryList sections{columns, keys, indexes, triggers, constraints};
    for (const QBDatabaseTreeEntryPointer& section : sections)
        MSSQLDatabaseTree::adopt(section, shared_from_this());
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

void MSSQLDatabaseTreeEntryDatabaseTable::cmdRight()
{
    alterTableInDesigner();
}

QMenu* MSSQLDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    using namespace MSSQLDatabaseTree;
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const QVariant self = QVariant::fromValue(shared_from_this());
    const QStringList parts = path();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly && !m_isView) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."), "addNewTable", QVariant(), made));
        made->addAction(makeMenuItem(QStringLiteral("Alter table..."), "alterTable", self, made));
        made->addAction(makeMenuItem(QStringLiteral("Rename table..."), "renameTable", self, made));
        made->addAction(makeMenuItem(QStringLiteral("Duplicate table..."), "onDuplicateTable", self, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop table..."), "confirmDropTable", self, made));
        made->addAction(makeMenuItem(QStringLiteral("Truncate table..."), "confirmTruncateTable", self, made));
        made->addAction(makeMenuItem(QStringLiteral("Insert row..."), "displayInsertDialog", self, made));
        made->addSeparator();
    } else if (!readOnly) {
        made->addAction(makeMenuItem(
            QStringLiteral("Alter view..."), "addQueryTabWithQueryLoader",
            QVariant::fromValue(MSSQLScriptQueryLoaders::loader(
                details, [parts, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::alterView(parts, details, error); })),
            made));
        made->addAction(makeMenuItem(QStringLiteral("Drop view..."), "confirmDropView", self, made));
        made->addSeparator();
    }
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"), "addAndExecuteQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(m_isView ? QStringLiteral("view") : QStringLiteral("table")),
                                 "onCopyDisplayToClipboard", self, made));
    auto* script = made->addMenu(QStringLiteral("Script as"));
    if (m_isView) {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      [parts, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createView(parts, details, error); });
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      [parts, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropView(parts, details); });
        addScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateView(parts, details, error); });
    } else {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      [parts, details](QBError* error) -> std::optional<QString> {
                          const std::optional<QString> both = MSSQLScriptQueryLoaders::dropAndCreateTable(parts, details, error);
                          if (!both)
                              return std::nullopt;
                          return both->mid(MSSQLScriptQueryLoaders::dropTable(parts, details).size());
                      });
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      [parts, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropTable(parts, details); });
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateTable(parts, details, error); });
        script->addSeparator();
        addScriptItem(*this, script, QStringLiteral("SELECT to"), QStringLiteral("%1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::selectScript(parts, details, true, 1000, error); });
    }
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", QVariant(parts), exportMenu));
    exportMenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", QVariant(parts), exportMenu));
    exportMenu->addSeparator();
    exportMenu->addAction(makeMenuItem(
        QStringLiteral("MSSQL"), "exportDatabaseAsMSSQL",
        QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
            MorrowExportWizardDefaultSelectionObject::SelectEntry,
            (m_isView ? QStringLiteral("Views.%1") : QStringLiteral("Tables.%1")).arg(parts.join(u'.'))}),
        exportMenu));
    addMySQLExportItem(*this, exportMenu, parts);
    if (!readOnly && !m_isView)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    tidySeparators(made);
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    if (dictionary.contains(QStringLiteral("objectPath")))
        setTablePath(dictionary.value(QStringLiteral("objectPath")).toStringList());
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
    setCanHaveChildren(true);
}

QVariantMap MSSQLDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), path());
    dictionary.insert(QStringLiteral("isView"), m_isView);
    dictionary.insert(QStringLiteral("defaultSchemaName"), QBDatabaseTreeLoading::orEmpty(m_defaultSchemaName));
    return dictionary;
}

// The sections below a table.

QBDatabaseTreeEntryList MSSQLTableSection::finishLoad(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                                      const QBError& error)
{
    return QBDatabaseTreeLoading::errorBesideShown(entry, loaded, error);
}

QMenu* MSSQLTableSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

QBDatabaseTreeEntryList MSSQLTableSection::rowsOf(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                  const QString& domain, const QBDatabaseTreeLoading::RowEntryMaker& make,
                                                  QBError* error)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc ? dbc->escaper() : nullptr;
    QBError failure;
    std::optional<QString> query;
    if (escaper) {
        const MSSQLScript::Values values{
            {QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::clause(MSSQLScript::pathLiteral(
                                               schema().isEmpty() ? QStringList{tableName()} : QStringList{schema(), tableName()},
                                               *escaper, true))},
            {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(tableName())},
            {QStringLiteral("SCHEMA_NAME"), MorrowQueryTemplateValue::literal(schema())}};
        query = MorrowNamedQuery::filledQuery(dbc, title, values, &failure);
    }
    QBDatabaseTreeEntryList entries;
    if (query) {
        entries = QBDatabaseTreeLoading::entriesForRows(*this, dbc, *query, QStringLiteral("load"), make, &failure);
        for (const QBDatabaseTreeEntryPointer& entry : entries)
            entry->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    } else if (failure.isNull()) {
        failure = QBError::withDescription(domain, 0, QStringLiteral("No connection details specified."));
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, domain, failure, query.value_or(QString()));
        QBSetError(error, failure);
    }
    return entries;
}

void MSSQLTableSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QString key = dictionary.contains(QStringLiteral("tablePath")) ? QStringLiteral("tablePath") : QStringLiteral("objectPath");
    m_tablePath = dictionary.value(key).toStringList();
}

QVariantMap MSSQLTableSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The Constraints section names its table as "tablePath", the others as "objectPath".
    dictionary.insert(className() == QStringLiteral("MSSQLDatabaseTreeEntrySectionTableConstraints") ? QStringLiteral("tablePath")
                                                                                                      : QStringLiteral("objectPath"),
                      m_tablePath);
    return dictionary;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableColumns::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError failure;
    const QList<MSSQLTreeColumn> columns = MSSQLTreeLoaders::loadColumns(tablePath(), dbc, &failure);
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, QStringLiteral("mssqsql.databaseTree.loadColumns"), failure, QString());
        QBSetError(error, failure);
        return {};
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    for (const MSSQLTreeColumn& loaded : columns) {
        auto column = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTableColumn>();
        column->schema = schema();
        column->tableName = tableName();
        column->setColumnName(loaded.name);
        column->setDisplayName(loaded.name);
        column->isPrimaryKey = loaded.isPrimaryKey;
        column->setDetails(loaded.details);
        MSSQLDatabaseTree::adopt(column, self);
        entries.append(column);
    }
    return entries;
}

std::optional<QString> MSSQLDatabaseTreeEntrySectionTableColumns::dragDropString() const
{
    QStringList texts;
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        texts.append(child->dragDropString().value_or(QString()));
    return texts.join(QStringLiteral(", "));
}

bool MSSQLDatabaseTreeEntrySectionTableKeys::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Filled on the worker, read on the main thread after it.
    const auto primary = std::make_shared<QSet<QString>>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, primary](QBError* error) {
            const auto self = std::static_pointer_cast<MSSQLDatabaseTreeEntrySectionTableKeys>(weakSelf.lock());
            return self ? self->loadKeys(details, primary.get(), error) : QBDatabaseTreeEntryList();
        },
        [primary](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            for (const QBDatabaseTreeEntryPointer& key : loaded)
                key->setImage(databaseTreeImageNamed(primary->contains(key->displayName()) ? QStringLiteral("DatabaseTree-PK")
                                                                                  : QStringLiteral("DatabaseTree-Column")));
            return QBDatabaseTreeLoading::errorBesideShown(entry, loaded, error);
        });
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableKeys::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QSet<QString> primary;
    return loadKeys(dbc, &primary, error);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableKeys::loadKeys(const std::shared_ptr<MorrowDBC>& dbc,
                                                                         QSet<QString>* primary, QBError* error)
{
    return rowsOf(dbc, QStringLiteral("List_KeysForTable"), QStringLiteral("mssqsql.databaseTree.loadTableKeys"),
                  [primary](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto key = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
                      key->setDisplayName(MSSQLScript::text(row, 0));
                      if (row.numberForColumnIndex(1).toLongLong() == 1)
                          primary->insert(key->displayName());
                      return key;
                  },
                  error);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableIndexes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString table = schema();
    const QString name = tableName();
    return rowsOf(dbc, m_isView ? QStringLiteral("List_IndexesForView") : QStringLiteral("List_IndexesForTable"),
                  QStringLiteral("mssqsql.databaseTree.loadIndexes"),
                  [table, name](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      const std::optional<QString> indexName = row.stringForColumnIndex(0);
                      // A heap's row has no name.
                      if (!indexName || indexName->isEmpty())
                          return nullptr;
                      auto index = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableIndex>();
                      index->schema = table;
                      index->tableName = name;
                      index->indexName = *indexName;
                      index->setDisplayName(*indexName);
                      return index;
                  },
                  error);
}

void MSSQLDatabaseTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    MSSQLTableSection::initWithDictionaryRepresentation(dictionary, dbc);
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap MSSQLDatabaseTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = MSSQLTableSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableTriggers::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString table = schema();
    const QString name = tableName();
    return rowsOf(dbc, QStringLiteral("List_TriggersForTableWithDetails"), QStringLiteral("mssqsql.databaseTree.loadTriggers"),
                  [table, name, dbc](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto trigger = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableTrigger>();
                      // The DROP text escapes with the connection's escaper.
                      trigger->setDbc(dbc);
                      trigger->triggerName = MSSQLScript::text(row, 0);
                      trigger->setDisplayName(trigger->triggerName);
                      trigger->schema = table;
                      const std::optional<QString> sql = row.stringForColumnIndex(3);
                      trigger->setTriggerSQL(sql ? sql->trimmed()
                                                 : QStringLiteral("-- Failed to load trigger SQL for %1.%2.%3.")
                                                       .arg(table, name, trigger->displayName()));
                      return trigger;
                  },
                  error);
}

QMenu* MSSQLDatabaseTreeEntrySectionTableTriggers::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("New trigger"), "addQueryTab",
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewTrigger")).value_or(QString()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableConstraints::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QStringList path = tablePath();
    return rowsOf(dbc, QStringLiteral("List_ConstraintsForTable"), QStringLiteral("mssqsql.databaseTree.loadConstraints"),
                  [path](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto constraint = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableConstraint>();
                      constraint->tablePath = path;
                      constraint->constraintName = MSSQLScript::text(row, 0);
                      constraint->targetColumn = MSSQLScript::text(row, 1);
                      constraint->defaultValue = MSSQLDatabaseTreeEntryTableConstraint::cleanedDefault(MSSQLScript::text(row, 2));
                      constraint->setDisplayName(constraint->constraintName);
                      constraint->setDetails(QStringLiteral("%1 = %2").arg(constraint->targetColumn, constraint->defaultValue));
                      return constraint;
                  },
                  error);
}

QMenu* MSSQLDatabaseTreeEntrySectionTableConstraints::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}

// Leaves.

QIcon MSSQLDatabaseTreeEntryDatabaseTableColumn::image() const
{
    return databaseTreeImageNamed(isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

std::optional<QString> MSSQLDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath({columnName()}) : columnName();
}

QMenu* MSSQLDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), "onCopyDisplayToClipboard",
                                 QVariant::fromValue(shared_from_this()), made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop column..."), "confirmDropColumn", QVariant::fromValue(shared_from_this()), made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    tableName = path.value(path.size() - 1);
    isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap MSSQLDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, tableName});
    dictionary.insert(QStringLiteral("isPrimaryKey"), isPrimaryKey);
    return dictionary;
}

QIcon MSSQLDatabaseTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

QMenu* MSSQLDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    const QStringList path{schema, tableName, indexName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        made->addAction(makeMenuItem(QStringLiteral("Drop index"), "confirmDropIndex", QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                                     [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createIndex(path, details, error); });
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                                     [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropIndex(path, details); });
    MSSQLDatabaseTree::addScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                     [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateIndex(path, details, error); });
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    tableName = path.value(path.size() - 1);
    indexName = dictionary.value(QStringLiteral("indexName")).toString();
}

QVariantMap MSSQLDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, tableName});
    dictionary.insert(QStringLiteral("indexName"), QBDatabaseTreeLoading::orEmpty(indexName));
    return dictionary;
}

void MSSQLDatabaseTreeEntryTableTrigger::setTriggerSQL(const QString& sql)
{
    Q_ASSERT_X(!triggerName.isEmpty(), "setTriggerSQL", "Trigger name must be set before the SQL can be set.");
    m_triggerSQL = sql;
    if (sql.isEmpty()) {
        m_alterSQL.clear();
        m_dropAndCreateSQL.clear();
        return;
    }
    m_alterSQL = sql.size() >= 6 && sql.startsWith(QStringLiteral("CREATE"), Qt::CaseInsensitive)
                     ? QStringLiteral("ALTER") + sql.mid(6)
                     : sql;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    m_dropSQL = QStringLiteral("DROP TRIGGER %1\r\nGO").arg(escaper ? escaper->escapeObject(triggerName) : triggerName);
    m_dropAndCreateSQL = QStringLiteral("%1\r\n\r\n%2\r\nGO").arg(m_dropSQL, sql);
}

QIcon MSSQLDatabaseTreeEntryTableTrigger::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* MSSQLDatabaseTreeEntryTableTrigger::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New trigger"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewTrigger")).value_or(QString()), made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(std::static_pointer_cast<QBQueryLoader>(
                                         std::make_shared<MorrowStaticQueryLoader>(m_alterSQL))),
                                     made));
        made->addSeparator();
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), m_triggerSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"), m_alterSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"), m_dropSQL);
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                           m_dropAndCreateSQL);
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableTrigger::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    triggerName = path.value(path.size() - 1);
    if (!triggerName.isEmpty())
        setTriggerSQL(dictionary.value(QStringLiteral("triggerSQL")).toString());
}

QVariantMap MSSQLDatabaseTreeEntryTableTrigger::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, triggerName});
    dictionary.insert(QStringLiteral("triggerSQL"), QBDatabaseTreeLoading::orEmpty(m_triggerSQL));
    return dictionary;
}

QString MSSQLDatabaseTreeEntryTableConstraint::cleanedDefault(QString definition)
{
    while (!definition.isEmpty() && definition.startsWith(u'(') && definition.endsWith(u')'))
        definition = definition.mid(1, definition.size() - 2);
    return definition;
}

QString MSSQLDatabaseTreeEntryTableConstraint::createSQL() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return QString();
    return QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 DEFAULT (%3) FOR %4;")
        .arg(escaper->escapeObjectPath(tablePath), escaper->escapeObject(constraintName), defaultValue,
             escaper->escapeObject(targetColumn));
}

QString MSSQLDatabaseTreeEntryTableConstraint::dropSQL() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    if (!escaper)
        return QString();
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
    MSSQLDatabaseTree::addStaticScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                                           QStringLiteral("%1\r\n%2").arg(dropSQL(), createSQL()));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryTableConstraint::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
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
    dictionary.insert(QStringLiteral("tablePath"), tablePath);
    dictionary.insert(QStringLiteral("targetColumn"), QBDatabaseTreeLoading::orEmpty(targetColumn));
    dictionary.insert(QStringLiteral("constraintName"), QBDatabaseTreeLoading::orEmpty(constraintName));
    dictionary.insert(QStringLiteral("constraintDefinition"), QBDatabaseTreeLoading::orEmpty(constraintDefinition));
    dictionary.insert(QStringLiteral("defaultValue"), QBDatabaseTreeLoading::orEmpty(defaultValue));
    return dictionary;
}
