/*
 * Builds the Oracle tree from the tables folder down to a table's or view's columns, triggers,
 * indexes and foreign keys, with their menus and saved form. Loading a table queries its columns
 * and appends three sections, and each section runs its own catalogue query when it is loaded. The
 * table's path, either a name alone or owner and name, is handed down as these children are built
 * and decides how their queries are filtered. Saving and restoring use the same dictionary keys,
 * and base class values are handled first.
 */
#include "tree/OracleDatabaseTreeEntryDatabaseTable.h"

#include "core/OracleEscaper.h"
#include "scripts/OracleScriptTableChildQueryLoaders.h"
#include "scripts/OracleScriptTableQueryLoaders.h"
#include "tree/OracleDatabaseTreeSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

// Tables section.

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionTables::searchScope()
{
    // Made on the first call and kept, so later callers share one scope, which holds the display
    // name as it was at that time.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("TABLE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listTables(dbc, QStringLiteral("DatabaseTree_ListTables"), QStringLiteral("loadTables:error:"),
                      QStringLiteral("oracle.databaseTree.loadTables"), error);
}

QBDatabaseTreeEntryPointer OracleDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                           bool* alreadyExists)
{
    // Oracle stores unquoted identifiers in upper case, so the path is folded to match the
    // catalogue's names: hr, employees becomes HR, EMPLOYEES.
    QStringList path;
    for (const QString& part : objectPath)
        path.append(part.toUpper());
    return OracleTableListSection::addObject(path, objectType, alreadyExists);
}

QMenu* OracleDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // Import writes to the database, so a read-only connection does not get the item at all.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    // Has to stay after the last item is added, because it can work only on items already in the
    // menu.
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// A table or view.

void OracleDatabaseTreeEntryDatabaseTable::initWithTablePath(const QStringList& path)
{
    setTablePath(path);
    // Every initialisation starts out as a table, so code that wants a view has to set the flag
    // after this call, not before.
    m_isView = false;
}

QString OracleDatabaseTreeEntryDatabaseTable::displayName() const
{
    // For the path HR, EMPLOYEES this gives EMPLOYEES, or HR.EMPLOYEES when the schema is to be
    // shown. The names are not escaped, so the result is for reading and not for SQL; an empty
    // path falls back to the base class's name.
    const QStringList parts = path();
    if (parts.isEmpty())
        return QBDatabaseTreeEntry::displayName();
    return m_displaySchema ? parts.join(u'.') : parts.last();
}

QIcon OracleDatabaseTreeEntryDatabaseTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    // Dropped text gets the whole path in escaped form, whether or not the schema is displayed.
    // Without a connection or an escaper, the plain display name is used.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath(path()) : displayName();
}

void OracleDatabaseTreeEntryDatabaseTable::tableRenamed(const QString& newName)
{
    QStringList parts = path();
    // Calling last() on an empty list is not allowed, so an entry without a path is left as it is.
    if (parts.isEmpty())
        return;
    // Only the last part changes and the owner stays: HR, EMP renamed to STAFF becomes HR, STAFF.
    // The new name is taken as given, with no change of case.
    parts.last() = newName;
    setTablePath(parts);
}

QString OracleDatabaseTreeEntryDatabaseTable::sectionSchema() const
{
    // Empty when there is no parent or the parent is not a tables section, and callers treat that
    // as an unknown schema.
    const auto section = std::dynamic_pointer_cast<OracleDatabaseTreeEntrySectionTables>(parent());
    return section ? section->parentSchema() : QString();
}

// Collects the connection and schema first, then hands the load cycle a function that needs
// neither the parent nor the entry's current connection. The rows themselves are turned into
// entries by loadTableEntries.
bool OracleDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    // The function holds the entry weakly, so its capture alone does not keep a removed entry
    // alive.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // The parent is read here, on the main thread.
    const QString schema = sectionSchema();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, schema](QBError* error) {
            // The unchecked cast is valid because the weak pointer was made from this very object.
            // If the entry has gone by now, the load ends with an empty list and sets no error.
            const auto self = std::static_pointer_cast<OracleDatabaseTreeEntryDatabaseTable>(weakSelf.lock());
            return self ? self->loadTableEntries(details, schema, error) : QBDatabaseTreeEntryList();
        },
        QBDatabaseTreeLoading::errorWhenNothingShown);
}

// For callers that have no schema at hand. It reads the parent itself, so it belongs on the main
// thread; the asynchronous load calls the other overload with the schema it captured.
QBDatabaseTreeEntryList OracleDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return loadTableEntries(dbc, sectionSchema(), error);
}

// Returns the columns in the order the query gives them, followed by triggers, indexes and foreign
// keys. The sections are appended without looking at the outcome of the column query, so a table
// with no listed columns still shows them.
QBDatabaseTreeEntryList OracleDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               const QString& schema, QBError* error)
{
    const QStringList parts = path();
    // Everything below relies on a last path part, so an entry without a name ends here with an
    // error instead of a query.
    if (parts.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // A one-name path (an older saved tree) is the section's schema, else the session's.
    MorrowQueryTemplateValue owner = OracleScriptSupport::ownerValue(parts);
    // With the path EMPLOYEES under section HR, the owner becomes the literal HR. With HR,
    // EMPLOYEES the value from ownerValue stays, and it stays as well when the section knows no
    // schema.
    if (parts.size() == 1 && !schema.isEmpty())
        owner = MorrowQueryTemplateValue::literal(schema);
    // The same choice as plain text, for the indexes section, which keeps a string and not a
    // template value. It is empty when neither the path nor the section names an owner.
    const QString tableOwner = parts.size() > 1 ? parts.first() : schema;
    // The row function captures local variables by reference, so it may be called only while this
    // call is running and must not be kept.
    QBDatabaseTreeEntryList children = OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListColumnsForTable"),
        {{QStringLiteral("TABLE_SCHEMA"), owner}, {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(parts.last())}},
        QStringLiteral("loadTableEntries:error:"), QStringLiteral("oracle.databaseTree.loadColumns"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Cells are read by position: 0 is the name, 1 the type, 2 the length shown with the
            // type, 4 the nullable flag and 5 the primary key flag. Cell 3 is not used, but it has
            // to stay in the query or the flags would shift.
            const QString name = OracleDatabaseTree::text(row, 0);
            const QString type = OracleHelper::columnDataTypeDisplay(OracleDatabaseTree::text(row, 1),
                                                                     row.numberForColumnIndex(2).toLongLong());
            auto column = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTableColumn>();
            // The column needs its table's path later, since its drop item is enabled only when
            // that path is known.
            column->setTablePath(parts);
            // Both names are set because they serve different uses: dragging takes the display
            // name, while the drop item checks the column name.
            column->setDisplayName(name);
            column->setColumnName(name);
            column->setDbc(dbc);
            column->setIsPrimaryKey(row.boolForColumnIndex(5).toBool());
            // A nullable cell of 1 gives the type followed by NULLABLE, and 0 gives NOT NULL.
            // Passing both values to one arg call fills the places in a single pass, so a percent
            // sign in the type is not taken for a placeholder.
            column->setDetails(QStringLiteral("%1 %2").arg(
                type, row.boolForColumnIndex(4).toBool() ? QStringLiteral("NULLABLE") : QStringLiteral("NOT NULL")));
            return column;
        },
        error);
    // Triggers and foreign keys get the path as it stands, with one part or two. Indexes get name
    // and owner separately, and there the owner can come from the section's schema.
    auto triggers = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTriggers>();
    triggers->setTablePath(parts);
    auto indexes = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionIndexes>();
    indexes->setTableName(parts.last());
    indexes->setTableOwner(tableOwner);
    auto keys = QBDatabaseTreeEntry::create<OracleDatabaseTreeSectionForeignKeys>();
    keys->initWithTablePath(parts);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    for (const QBDatabaseTreeEntryPointer& section : QBDatabaseTreeEntryList{triggers, indexes, keys}) {
        // These sections are made outside catalogEntries, so parent, delegate and connection are
        // set here by hand. They are not loaded at this point.
        section->setParent(self);
        section->setDelegate(weakDelegate());
        section->setDbc(dbc);
        children.append(section);
    }
    return children;
}

// Tables and views share this menu. A view has no duplicate, export or import items, and a
// read-only connection loses duplicate, drop and import but keeps export, which only reads.
QMenu* OracleDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    // An entry without a path still shows its drop item, but disabled, as there is no name to put
    // in the statement.
    const bool named = !path().isEmpty();
    // The variant holds a shared pointer, so the entry stays alive for as long as an action of the
    // menu carries it.
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addSeparator();
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        if (!m_isView)
            made->addAction(makeMenuItem(QObject::tr("Duplicate table..."), "onDuplicateTable", self, made));
        // Oracle drops tables and views with different statements, so each kind has its own
        // confirmation.
        QAction* drop = m_isView ? makeMenuItem(QObject::tr("Drop view..."), "confirmDropView", self, made)
                                 : makeMenuItem(QObject::tr("Drop table..."), "confirmDropTable", self, made);
        drop->setEnabled(named);
        made->addAction(drop);
        made->addSeparator();
    }
    // This item carries a query loader and not the entry, and the loader is made now, while the
    // menu is being built.
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"), "addAndExecuteQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QObject::tr("Copy table name"), "onCopyDisplayToClipboard", self, made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    made->addSeparator();
    if (!m_isView) {
        made->addMenu(createExportMenuItem(made));
        // Import needs both a table and a writable connection; the outer condition has already
        // ruled out views.
        if (!readOnly)
            made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QMenu* OracleDatabaseTreeEntryDatabaseTable::createScriptAsMenu(QWidget* parent)
{
    // Path and connection are read once and given to all three loaders, so the scripts describe
    // the object as it was when the menu was built.
    const QStringList parts = path();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool named = !parts.isEmpty();
    auto* script = new QMenu(QStringLiteral("Script as"), parent);
    using OracleDatabaseTree::addScriptItem;
    // Views and tables offer the same three scripts under the same titles; only the loader classes
    // differ, because the statements do. A new script has to be added to both branches.
    if (m_isView) {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      std::make_shared<OracleScriptCreateViewQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      std::make_shared<OracleScriptDropViewQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      std::make_shared<OracleScriptDropAndCreateViewQueryLoader>(parts, details), named);
    } else {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      std::make_shared<OracleScriptCreateTableQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      std::make_shared<OracleScriptDropTableQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      std::make_shared<OracleScriptDropAndCreateTableQueryLoader>(parts, details), named);
    }
    return script;
}

QMenu* OracleDatabaseTreeEntryDatabaseTable::createExportMenuItem(QWidget* parent)
{
    auto* exportMenu = new QMenu(QStringLiteral("Export"), parent);
    // The export actions carry the path as a string list, unlike the items that carry the entry,
    // so their handlers have to unpack that type.
    const QVariant parts = QVariant::fromValue(path());
    exportMenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", parts, exportMenu));
    exportMenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", parts, exportMenu));
    return exportMenu;
}

void OracleDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key reads as false, so a dictionary without these flags restores a table shown
    // without its schema.
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
    m_displaySchema = dictionary.value(QStringLiteral("displaySchema")).toBool();
}

QVariantMap OracleDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // The flag has to be saved with the path, because the path looks the same for a table and a
    // view, and icon, menu and scripts all depend on it.
    dictionary.insert(QStringLiteral("isView"), m_isView);
    dictionary.insert(QStringLiteral("displaySchema"), m_displaySchema);
    return dictionary;
}

// A column.

QIcon OracleDatabaseTreeEntryDatabaseTableColumn::image() const
{
    // The flag comes from the column query or from the saved dictionary, so a restored column
    // shows its key icon without a new query.
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    // Only the column's own name is escaped and dropped, without its table, and the plain name is
    // used when there is no escaper.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Copy column name"), "onCopyDisplayToClipboard", self, made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        QAction* drop = makeMenuItem(QObject::tr("Drop column..."), "confirmDropColumn", self, made);
        // Dropping a column takes both its table and its name. The path is optional here, and an
        // unset one counts as empty, so the item is then disabled.
        drop->setEnabled(!m_tablePath.value_or(QStringList()).isEmpty() && !columnName().isEmpty());
        made->addAction(drop);
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    // The stored value passes through pathFromStore, so the path is rebuilt from whatever the
    // dictionary holds under this key.
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap OracleDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    // An unset path leaves the key out entirely, which keeps it distinct from a path that is set
    // but empty.
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}

// Sections of a table's path.

void OracleTablePathSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // The path is what the section's queries are built from, so a restored section can load again
    // without asking its table for it.
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
}

QVariantMap OracleTablePathSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), OracleDatabaseTree::storedPath(m_tablePath));
    return dictionary;
}

// Triggers.

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTriggers::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QStringList table = tablePath();
    // Without a table name there is nothing to filter by, so the load reports the missing name and
    // runs no query.
    if (table.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // With HR, EMPLOYEES the clause filters TABLE_OWNER by HR. A path of one name passes an empty
    // owner, and the table name alone then picks the triggers within the schemas the clause
    // allows.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListTriggersForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"),
          OracleDatabaseTree::schemaClause(dbc, table.size() == 2 ? table.first() : QString(), QStringLiteral("TABLE_OWNER"))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table.last())}},
        QStringLiteral("loadTriggersForTable:error:"), QStringLiteral("oracle.databaseTree.loadTriggers"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto trigger = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableTrigger>();
            // Cells 0 and 1 are the trigger's owner and name and together form its path, for
            // example HR, EMP_AUDIT_TRG. The table's path goes along because the script loaders
            // ask for both.
            trigger->initWithTrigger({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)}, table);
            // Only the name is shown; the owner stays in the path.
            trigger->setDisplayName(OracleDatabaseTree::text(row, 1));
            trigger->setDetails(OracleDatabaseTree::text(row, 2));
            trigger->setDbc(dbc);
            return trigger;
        },
        error);
}


// Indexes.

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionIndexes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    if (m_tableName.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // The query and the row function work from these copies and not from the members, so one load
    // uses the same name and owner throughout.
    const QString tableName = m_tableName;
    const QString owner = m_tableOwner;
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListIndexesForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, owner, QStringLiteral("TABLE_OWNER"))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(tableName)}},
        QStringLiteral("loadTriggersForTable:error:"), QStringLiteral("oracle.databaseTree.loadIndexes"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto index = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableIndex>();
            // Here the name is in cell 0, whereas trigger and foreign key rows begin with the
            // owner. Cell 1 is not read, and cell 2 holds details such as NORMAL, unique.
            index->initWithIndexName(OracleDatabaseTree::text(row, 0), tableName);
            // Each index gets the owner the section was loaded with, and indexPath later puts it
            // together with the index name.
            index->setTableOwner(owner);
            index->setDisplayName(OracleDatabaseTree::text(row, 0));
            index->setDetails(OracleDatabaseTree::text(row, 2));
            index->setDbc(dbc);
            return index;
        },
        error);
}

void OracleDatabaseTreeEntrySectionIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key becomes an empty string, and an empty table name makes the next load end with
    // the missing-name error.
    m_tableName = dictionary.value(QStringLiteral("tableName")).toString();
    m_tableOwner = dictionary.value(QStringLiteral("tableOwner")).toString();
}

QVariantMap OracleDatabaseTreeEntrySectionIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("tableOwner"), QBDatabaseTreeLoading::orEmpty(m_tableOwner));
    return dictionary;
}

// Foreign keys.

QBDatabaseTreeEntryList OracleDatabaseTreeSectionForeignKeys::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QStringList table = tablePath();
    // Checked before the clause is built, since both the filter and the table name are taken from
    // this path.
    if (table.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // A known owner filters the keys' own owner; otherwise the system schemas are left out.
    const MorrowQueryTemplateValue clause = table.size() == 2
                                                ? OracleDatabaseTree::schemaClause(dbc, table.first(), QStringLiteral("a.OWNER"))
                                                : OracleDatabaseTree::schemaClause(dbc, QString(), QStringLiteral("TABLE_OWNER"));
    // The a.OWNER form of the clause works only while the query template gives the constraints the
    // alias a, so the two have to change together.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListForeignKeysForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"), clause}, {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table.last())}},
        QStringLiteral("loadForeignKeysForTable:error:"), QStringLiteral("oracle.databaseTree.loadForeignKeys"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto key = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableForeignKey>();
            // As with triggers, cells 0 and 1 form the owner and name path, for example HR,
            // EMP_DEPT_FK. The table's path is needed too, because the drop item stays disabled
            // without it.
            key->initWithKey({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)}, table);
            key->setDisplayName(OracleDatabaseTree::text(row, 1));
            key->setDbc(dbc);
            return key;
        },
        error);
}


// Objects of a table.

void OracleTableObjectEntry::setPaths(const QStringList& objectPath, const QStringList& tablePath)
{
    // Both arguments are string lists, so the compiler cannot catch a swap: the object's own path
    // comes first, its table's second.
    m_objectPath = objectPath;
    m_tablePath = tablePath;
}

void OracleTableObjectEntry::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
    // The object's path is stored under triggerPath whatever kind of object this is. Renaming the
    // key would leave trees saved earlier without their object paths.
    m_objectPath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("triggerPath")));
}

QVariantMap OracleTableObjectEntry::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), OracleDatabaseTree::storedPath(m_tablePath));
    // Written even when the path is empty, unlike a column's table path, which is left out when
    // unset.
    dictionary.insert(QStringLiteral("triggerPath"), OracleDatabaseTree::storedPath(m_objectPath));
    return dictionary;
}

// A trigger.

QIcon OracleDatabaseTreeEntryTableTrigger::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* OracleDatabaseTreeEntryTableTrigger::menu(QWidget* parent)
{
    const QStringList table = tablePath();
    // The drop item depends only on the trigger's path, as Oracle drops a trigger by its own name
    // without naming the table. The loaders are given in the order create, drop, drop and create.
    return objectMenu(parent, QObject::tr("Drop trigger"), "confirmDropTrigger", !trigger().isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateTriggerQueryLoader>(trigger(), table, dbc()),
                              std::make_shared<OracleScriptDropTriggerQueryLoader>(trigger(), table, dbc()),
                              std::make_shared<OracleScriptDropAndCreateTriggerQueryLoader>(trigger(), table, dbc())});
}

// An index.

void OracleDatabaseTreeEntryTableIndex::initWithIndexName(const QString& indexName, const QString& tableName)
{
    // Both values are plain strings, index name first. The owner is not part of this call and has
    // to be set separately, or indexPath is built with an empty one.
    m_indexName = indexName;
    m_tableName = tableName;
}

QStringList OracleDatabaseTreeEntryTableIndex::indexPath() const
{
    // Built anew on each call, so an owner set after the index name is still taken into account.
    return OracleDatabaseTree::unitPath(m_tableOwner, m_indexName);
}

QIcon OracleDatabaseTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

std::optional<QString> OracleDatabaseTreeEntryTableIndex::dragDropString() const
{
    // Dragging gives the escaped index name alone, without the owner that indexPath would add.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    // The enabled test looks at the index name itself and not at indexPath, so a missing owner
    // does not disable the drop item.
    return objectMenu(parent, QObject::tr("Drop index"), "confirmDropIndex", !m_indexName.isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateIndexQueryLoader>(indexPath(), dbc()),
                              std::make_shared<OracleScriptDropIndexQueryLoader>(indexPath(), dbc()),
                              std::make_shared<OracleScriptDropAndCreateIndexQueryLoader>(indexPath(), dbc())});
}

void OracleDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_tableName = dictionary.value(QStringLiteral("tableName")).toString();
    m_indexName = dictionary.value(QStringLiteral("indexName")).toString();
    // Owner and name are restored separately, and indexPath combines them again when the menu asks
    // for scripts.
    m_tableOwner = dictionary.value(QStringLiteral("tableOwner")).toString();
}

QVariantMap OracleDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    // Null strings go through orEmpty before they are stored, and all three keys are written each
    // time.
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("indexName"), QBDatabaseTreeLoading::orEmpty(m_indexName));
    dictionary.insert(QStringLiteral("tableOwner"), QBDatabaseTreeLoading::orEmpty(m_tableOwner));
    return dictionary;
}

// A foreign key.

QIcon OracleDatabaseTreeEntryTableForeignKey::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-FK"));
}

QMenu* OracleDatabaseTreeEntryTableForeignKey::menu(QWidget* parent)
{
    // Oracle removes a foreign key by altering its table, so both the key and the table's path
    // have to be known. No script loaders are handed over, in contrast to triggers and indexes.
    return objectMenu(parent, QObject::tr("Drop key"), "confirmDropForeignKey", !key().isEmpty() && !tablePath().isEmpty(), std::nullopt);
}
