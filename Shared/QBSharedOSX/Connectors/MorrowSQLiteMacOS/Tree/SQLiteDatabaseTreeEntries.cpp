#include "SQLiteDatabaseTreeEntries.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/QueryLoaders/SQLiteScriptCreateTableQueryLoader.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/QueryLoaders/SQLiteScriptDropTableQueryLoader.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

const QString kListTables = QStringLiteral("DatabaseTree_ListTables");
const QString kListViews = QStringLiteral("DatabaseTree_ListViews");
const QString kListTablesAndViews = QStringLiteral("DatabaseTree_ListTablesAndViews");
const QString kColumnsInTable = QStringLiteral("DatabaseTree_ColumnsInTable");

QString queryIdentifier(const QString& className, const QString& selector)
{
    return QStringLiteral("%1:%2").arg(className, selector);
}

std::shared_ptr<MorrowDBC> copyOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? dbc->copyWithZone() : nullptr;
}

std::optional<QString> namedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc ? dbc->queryLoader() : nullptr;
    return queries ? queries->queryByTitle(title) : std::nullopt;
}

// The failure goes to the error channel under the operation's own domain.
void reportFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain, const QBError& error, const QString& query)
{
    if (dbc && !error.isNull())
        dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), query}});
}

bool isViewType(const QString& type)
{
    return type.compare(QStringLiteral("view"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace SQLiteDatabaseTreeEntries {

void registerClasses()
{
    static const bool registered = [] {
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryFile"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntrySectionTables"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryTable"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryTable>(); });
        QBDatabaseTreeEntry::registerEntryClass(QStringLiteral("SQLiteDatabaseTreeEntryColumn"),
                                                [] { return QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>(); });
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc);
}

QIcon drawnKeyImage()
{
    static const QIcon key = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor gold(0xd9, 0xa4, 0x41);
        painter.setPen(QPen(gold.darker(130), 2));
        painter.setBrush(gold);
        painter.drawEllipse(QRectF(4, 9, 13, 13));
        painter.drawRect(QRectF(16, 14, 12, 4));
        painter.drawRect(QRectF(22, 18, 3, 5));
        painter.setBrush(Qt::transparent);
        painter.drawEllipse(QRectF(8, 13, 5, 5));
        painter.end();
        return QIcon(pixmap);
    }();
    return key;
}

} // namespace SQLiteDatabaseTreeEntries

// Columns.

QIcon SQLiteDatabaseTreeEntryColumn::image() const
{
    if (!m_isPrimaryKey)
        return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Column"));
    const QIcon key = databaseTreeImageNamed(QStringLiteral("DatabaseTree-PK"));
    return key.isNull() ? SQLiteDatabaseTreeEntries::drawnKeyImage() : key;
}

QMenu* SQLiteDatabaseTreeEntryColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), "onCopyDisplayToClipboard",
                                 QVariant::fromValue(shared_from_this()), made));
    return made;
}

void SQLiteDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_columnName = dictionary.value(QStringLiteral("columnName"), QString(QStringLiteral(""))).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap SQLiteDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("columnName"), m_columnName.isNull() ? QString(QStringLiteral("")) : m_columnName);
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}

// Tables and views.

std::shared_ptr<SQLiteDatabaseTreeEntryTable> SQLiteDatabaseTreeEntryTable::create(const QString& tableName, bool isView)
{
    auto entry = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryTable>();
    entry->setTableName(tableName);
    entry->setIsView(isView);
    entry->setCanHaveChildren(true);
    return entry;
}

void SQLiteDatabaseTreeEntryTable::setTableName(const QString& name)
{
    m_tableName = name;
    setTablePath(name.isNull() ? std::nullopt : std::optional<QStringList>(QStringList{name}));
}

QIcon SQLiteDatabaseTreeEntryTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

void SQLiteDatabaseTreeEntryTable::tableRenamed(const QString& newName)
{
    setTableName(newName);
}

bool SQLiteDatabaseTreeEntryTable::loadEntriesAsync(bool force)
{
    // The old columns stay until the new ones arrive; the catalogue's order is kept.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return loadChildrenAsync(
        force,
        [weakSelf, details](QBError* error) {
            const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(weakSelf.lock());
            return table ? table->loadColumns(details, error) : QBDatabaseTreeEntryList();
        },
        [](const QBDatabaseTreeEntryList& loaded) { return loaded; }, LoadErrorDisplay::OnlyWhenEmpty);
}

QBDatabaseTreeEntryList SQLiteDatabaseTreeEntryTable::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    const std::optional<QString> text = namedQuery(details, kColumnsInTable);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    if (!text || !escaper) {
        QBSetError(error, QBError::withDescription(QStringLiteral("sqlite.databaseTree.loadColumns"), 0,
                                                   QObject::tr("This connection cannot list the columns of a table.")));
        return columns;
    }
    // The name is written as a quoted literal by the escaper, in one pass:
    // it names exactly this table whatever quotes it holds.
    const std::optional<QString> query = MorrowQueryTemplate::fill(
        *text, {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)}}, *escaper, error);
    if (!query)
        return columns;
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> weakDelegate = this->weakDelegate();
    QBError failure;
    executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        columns.clear();
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const auto cursor = client->executeQuery(*query, blockError);
        QSet<QString> seen;
        QList<std::pair<std::shared_ptr<SQLiteDatabaseTreeEntryColumn>, QString>> keys;
        while (cursor && cursor->next(blockError)) {
            const QString name = cursor->stringForColumn(QStringLiteral("name")).value_or(QString());
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const QString type = cursor->stringForColumn(QStringLiteral("type")).value_or(QString()).trimmed();
            const bool notNull = cursor->boolForColumn(QStringLiteral("notnull")).toBool();
            const qint64 pk = cursor->numberForColumn(QStringLiteral("pk")).toLongLong();
            auto column = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>();
            column->setParent(self);
            column->setDelegate(weakDelegate);
            column->setColumnName(name);
            column->setDisplayName(name);
            column->setDbc(copyOf(details));
            column->setDetails(QStringLiteral("%1, %2")
                                   .arg(type.isEmpty() ? QStringLiteral("unspecified") : type,
                                        notNull ? QStringLiteral("not null") : QStringLiteral("nullable"))
                                   .toLower());
            column->setIsPrimaryKey(pk != 0);
            if (pk != 0)
                keys.append({column, type});
            columns.append(column);
        }
        // The rowid alias is never NULL, whatever it declares.
        if (keys.size() == 1 && SQLiteTableColumn::isRowIdAlias(keys.first().second, 1))
            keys.first().first->setDetails(QStringLiteral("integer, not null"));
    }, queryIdentifier(className(), QStringLiteral("loadColumns:error:")), details, &failure);
    if (!failure.isNull()) {
        reportFailure(details, QStringLiteral("sqlite.databaseTree.loadColumns"), failure, *query);
        QBSetError(error, failure);
    }
    return columns;
}

QMenu* SQLiteDatabaseTreeEntryTable::newVirtualTableMenuItem(QWidget* parent, const QString& title)
{
    auto* submenu = new QMenu(QObject::tr("New Virtual Table"), parent);
    submenu->addAction(makeMenuItem(title, "onNewVirtualCSVTable", QVariant::fromValue(shared_from_this()), submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    const auto sqlite = SQLiteDatabaseTreeEntries::sqliteDetails(dbc());
    const QStringList path{m_tableName};
    submenu->addMenu(createScriptToOptionsMenu(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1").arg(displayName()),
                                               std::make_shared<SQLiteScriptCreateTableQueryLoader>(path, sqlite), submenu));
    submenu->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP to"), QStringLiteral("DROP %1").arg(displayName()),
                                               std::make_shared<SQLiteScriptDropTableQueryLoader>(path, m_isView, sqlite),
                                               submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::createExportMenuItem(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Export"), parent);
    submenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", QStringList{m_tableName}, submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", tablePath().value_or(QStringList()), submenu));
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectEntry;
    selection.selectionDisplay = QStringLiteral("%1.%2").arg(m_isView ? QStringLiteral("Views") : QStringLiteral("Tables"), m_tableName);
    submenu->addAction(makeMenuItem(QStringLiteral("SQL Script..."), "exportObjects", QVariant::fromValue(selection), submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = dbc() && dbc()->readOnly() != 0;
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!m_isView) {
        if (!readOnly) {
            made->addAction(makeMenuItem(QObject::tr("New Table..."), "addNewTable", self, made));
            made->addMenu(newVirtualTableMenuItem(made, QStringLiteral("From CSV")));
            made->addAction(makeMenuItem(QObject::tr("Alter Table..."), "alterTable", self, made));
            made->addAction(makeMenuItem(QObject::tr("Drop Table..."), "confirmDropTable", self, made));
            made->addAction(makeMenuItem(QObject::tr("Truncate table..."), "confirmTruncateTable", self, made));
            made->addSeparator();
        }
    }
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"), "addAndExecuteQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(m_isView ? QStringLiteral("view") : QStringLiteral("table")),
                                 "onCopyDisplayToClipboard", self, made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    made->addSeparator();
    made->addMenu(createExportMenuItem(made));
    if (!m_isView && !readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    return made;
}

void SQLiteDatabaseTreeEntryTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    setTableName(dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString());
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap SQLiteDatabaseTreeEntryTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

// Sections.

QString SQLiteDatabaseTreeEntrySectionTables::displayName() const
{
    return m_isViews ? QObject::tr("Views") : QObject::tr("Tables");
}

QIcon SQLiteDatabaseTreeEntrySectionTables::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

bool SQLiteDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    if (childTreeEntries() && !force)
        return false;
    // A section empties at once: a reload shows its spinner, not stale names.
    setChildTreeEntries(std::nullopt);
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return loadChildrenAsync(
        true,
        [weakSelf, details](QBError* error) {
            const auto section = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntrySectionTables>(weakSelf.lock());
            return section ? section->loadTables(details, error) : QBDatabaseTreeEntryList();
        },
        [](const QBDatabaseTreeEntryList& loaded) { return loaded; }, LoadErrorDisplay::OnlyWhenEmpty);
}

QBDatabaseTreeEntryList SQLiteDatabaseTreeEntrySectionTables::loadTables(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList tables;
    const std::optional<QString> query = namedQuery(details, m_isViews ? kListViews : kListTables);
    if (!query) {
        QBSetError(error, QBError::withDescription(QStringLiteral("sqlite.databaseTree.loadTables"), 0,
                                                   QObject::tr("This connection cannot list its tables.")));
        return tables;
    }
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> weakDelegate = this->weakDelegate();
    QBError failure;
    executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        tables.clear();
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const auto cursor = client->executeQuery(*query, blockError);
        while (cursor && cursor->next(blockError)) {
            const QString name = cursor->stringForColumnIndex(0).value_or(QString());
            const QString type = cursor->stringForColumnIndex(1).value_or(QString(QStringLiteral("")));
            auto table = SQLiteDatabaseTreeEntryTable::create(name, isViewType(type));
            table->setParent(self);
            table->setDelegate(weakDelegate);
            table->setDbc(copyOf(details));
            tables.append(table);
        }
    }, queryIdentifier(className(), QStringLiteral("loadTables:error:")), details, &failure);
    if (!failure.isNull()) {
        reportFailure(details, QStringLiteral("sqlite.databaseTree.loadTables"), failure, *query);
        QBSetError(error, failure);
    }
    return tables;
}

bool SQLiteDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(child);
        if (!table)
            continue;
        const QStringList mine = table->tablePath().value_or(QStringList());
        if (mine.size() != path.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; same && i < mine.size(); ++i)
            same = (mine[i].isNull() && path[i].isNull()) || mine[i] == path[i];
        if (same)
            return true;
    }
    return false;
}

QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntrySectionTables::addObject(const QStringList& path, qint32 objectType,
                                                                          bool* alreadyExists)
{
    if (alreadyExists)
        *alreadyExists = false;
    if (objectExists(path, objectType)) {
        if (alreadyExists)
            *alreadyExists = true;
        return nullptr;
    }
    if (path.isEmpty() || objectType != (m_isViews ? 4 : 2))
        return nullptr;
    auto table = SQLiteDatabaseTreeEntryTable::create(path.last(), objectType == 4);
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    setChildTreeEntries(sortEntries(children));
    return table;
}

QMenu* SQLiteDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!(dbc() && dbc()->readOnly() != 0)) {
        made->addAction(makeMenuItem(QObject::tr("New Table..."), "addNewTable", self, made));
        auto* virtualTable = new QMenu(QObject::tr("New Virtual Table"), made);
        virtualTable->addAction(makeMenuItem(QStringLiteral("From CSV..."), "onNewVirtualCSVTable", self, virtualTable));
        made->addMenu(virtualTable);
        made->addSeparator();
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectGroup;
    selection.selectionDisplay = m_isViews ? QStringLiteral("Views") : QStringLiteral("Tables");
    made->addAction(makeMenuItem(QObject::tr("Export as SQL Script..."), "exportObjects", QVariant::fromValue(selection), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> SQLiteDatabaseTreeEntrySectionTables::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer root = parent();
        const QString accepted = m_isViews ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), root ? root->searchScope() : nullptr, false,
            [accepted](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                return entryType.compare(accepted, Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

void SQLiteDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_isViews = dictionary.value(QStringLiteral("isViews")).toBool();
}

QVariantMap SQLiteDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("isViews"), m_isViews);
    return dictionary;
}

// The file.

QUrl SQLiteDatabaseTreeEntryFile::databaseURL() const
{
    const auto sqlite = SQLiteDatabaseTreeEntries::sqliteDetails(dbc());
    return sqlite ? sqlite->databaseURL() : QUrl();
}

QString SQLiteDatabaseTreeEntryFile::displayName() const
{
    const QUrl url = databaseURL();
    if (url.isEmpty())
        return QBDatabaseTreeEntry::displayName();
    return QFileInfo(url.toLocalFile()).fileName();
}

QString SQLiteDatabaseTreeEntryFile::details() const
{
    const QUrl url = databaseURL();
    return url.isEmpty() ? QBDatabaseTreeEntry::details() : url.toLocalFile();
}

QIcon SQLiteDatabaseTreeEntryFile::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-SQLite"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

QStringList SQLiteDatabaseTreeEntryFile::allDatabaseNames() const
{
    const QUrl url = databaseURL();
    if (url.isEmpty())
        return {};
    return {QFileInfo(url.toLocalFile()).fileName()};
}

bool SQLiteDatabaseTreeEntryFile::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    for (const bool views : {false, true}) {
        auto section = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>();
        section->setIsViews(views);
        section->setParent(shared_from_this());
        section->setDelegate(weakDelegate());
        section->setDbc(copyOf(dbc()));
        section->setExpanded(true);
        sections.append(section);
    }
    setChildTreeEntries(sections);
    return false;
}

QMenu* SQLiteDatabaseTreeEntryFile::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    made->addSeparator();
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectAll;
    made->addAction(makeMenuItem(QObject::tr("Export as SQL Script..."), "exportObjects", QVariant::fromValue(selection), made));
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> SQLiteDatabaseTreeEntryFile::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, up ? up->searchScope() : nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                const QString other = details ? details->connectionId() : QString();
                return (connectionId.isEmpty() && other.isEmpty()) || connectionId == other;
            });
    }
    return m_searchScope;
}

void SQLiteDatabaseTreeEntryFile::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    setChildTreeEntries(entries);
}

QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntryFile::copyWithSearchResults(const QString& text,
                                                                              const QBDatabaseTreeSearchScopeList& scope,
                                                                              qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Name and type of every table and view.
    QList<std::pair<QString, QString>> rows;
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // The main thread never waits for the pool, which may be busy with a
        // long query of this connection: it searches what the sections listed.
        for (const QBDatabaseTreeEntryPointer& section : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            for (const QBDatabaseTreeEntryPointer& entry : section->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                if (const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(entry))
                    rows.append({table->tableName(), table->isView() ? QStringLiteral("view") : QStringLiteral("table")});
            }
        }
    } else if (const std::optional<QString> query = namedQuery(details, kListTablesAndViews)) {
        QBError failure;
        executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            rows.clear();
            const auto cursor = client->executeQuery(*query, blockError);
            while (cursor && cursor->next(blockError))
                rows.append({cursor->stringForColumnIndex(0).value_or(QString()),
                             cursor->stringForColumnIndex(1).value_or(QString(QStringLiteral("")))});
        }, queryIdentifier(className(), QStringLiteral("copyWithSearchResults:usingScope:searchType:ignoreCase:")), details,
           &failure);
        reportFailure(details, QStringLiteral("sqlite.databaseTree.loadTables"), failure, *query);
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList hits;
    for (const auto& [name, type] : rows) {
        if (name.isEmpty())
            continue;
        const QStringList path{name};
        const bool eligible = scope.isEmpty() || std::any_of(scope.begin(), scope.end(), [&](const auto& level) {
            return level && level->validateEntryType(type, details, path);
        });
        if (!eligible)
            continue;
        const auto result = QBDatabaseTreeSearchMatches(name, text, searchType, ignoreCase);
        if (!result)
            continue;
        auto table = SQLiteDatabaseTreeEntryTable::create(name, isViewType(type));
        table->setParent(self);
        table->setDelegate(weakDelegate());
        table->setDbc(copyOf(details));
        table->setSearchResult(result);
        hits.append(table);
    }
    auto made = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>();
    made->initWithSearchResults(sortEntries(hits));
    made->setDbc(details);
    made->setExpanded(true);
    return made;
}

QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntryFile::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = SQLiteDatabaseTreeEntryTable::create(object.name, object.objectType == 512);
        table->setIsSearchResult(true);
        table->setParent(self);
        table->setDelegate(weakDelegate());
        table->setDbc(copyOf(dbc()));
        return table;
    }
    if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        column->setDetails(object.details.value_or(QString(QStringLiteral(""))));
        column->setIsSearchResult(true);
        column->setParent(self);
        column->setDelegate(weakDelegate());
        column->setDbc(copyOf(dbc()));
        return column;
    }
    auto plain = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    plain->setDisplayName(object.name);
    plain->setDbc(copyOf(dbc()));
    plain->setParent(self);
    plain->setDelegate(weakDelegate());
    return plain;
}
