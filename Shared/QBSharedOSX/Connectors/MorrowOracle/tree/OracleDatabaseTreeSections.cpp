/*
 * Fills the Oracle part of the database tree from catalog queries, and builds the menus and saved
 * form of its entries. A section's load() names a stored query and passes a row maker through
 * listObjects, which adds the schema condition, to catalogEntries. The maker returns a new entry,
 * or null when a row merely extends the entry before it. Makers that gather state across rows also
 * pass a callback that clears it when a run begins. Procedures, functions, packages and types then
 * hand their path to script loaders, and paired dictionary methods save and restore what that path
 * is made of.
 */
#include "tree/OracleDatabaseTreeSections.h"

#include "scripts/OracleScriptUnitQueryLoaders.h"
#include "tree/OracleDatabaseTreeSupport.h"
#include "tree/OracleDatabaseTreeEntryDatabaseTable.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QAction>
#include <QMenu>
#include <QSet>

// The plain menu for catalog sections. Sections that offer more, such as stored procedures and
// functions, build their own instead of adding to this one.
QMenu* OracleCatalogSection::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}

void OracleSchemaSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without this key gives an empty schema, which listObjects later passes to
    // schemaClause as it is.
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap OracleSchemaSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    // Written even when the schema is empty, so the key is present in whatever this method
    // returns. The spelling must match the one read above, or a restored section loses its schema.
    dictionary.insert(QStringLiteral("parentSchema"), QBDatabaseTreeLoading::orEmpty(m_parentSchema));
    return dictionary;
}

QBDatabaseTreeEntryList OracleSchemaSection::listObjects(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                         const QString& column, const QString& operation, const QString& domain,
                                                         const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                                         const std::function<void()>& beginRun)
{
    // The column is the owner column as the stored query itself names it, since it ends up inside
    // that query's condition. Views, packages and types pass "OWNER", while procedures and
    // functions pass "all_objects.OWNER"; a name the query does not know would make the statement
    // fail.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, title, {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, m_parentSchema, column)}},
        operation, domain, make, error, beginRun);
}

void OracleSchemaSection::logListing(const QString& operation, const QString& noun, const QString& title,
                                     const std::shared_ptr<MorrowDBC>& dbc, const QBError& failure, qsizetype count)
{
    // A null error counts as success, even with 0 entries. In the failure text the four values go
    // in through a single arg() call, so a percent sign inside the error or the query is not taken
    // for a placeholder. A title without a stored query logs empty text.
    if (failure.isNull())
        QBLog(QStringLiteral("%1 success with %2 entries.").arg(operation).arg(count));
    else
        QBLog(QStringLiteral("%1 - Failed to load %2 with error: %3.\r\nQuery was:%4")
                  .arg(operation, noun, failure.localizedDescription(), QBDatabaseTreeLoading::storedQuery(dbc, title).value_or(QString())));
}

// Views.

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionViews::searchScope()
{
    // Made on the first request and then kept, so later callers share one scope object.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("VIEW"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Only the query and the names for logging differ from a listing of tables; the rows must have
    // the same shape, owner first and name second.
    return listTables(dbc, QStringLiteral("DatabaseTree_ListViews"), QStringLiteral("loadViews:"), QStringLiteral("oracle.databaseTree.loadViews"),
                      error);
}

// Tables and views.

QBDatabaseTreeEntryList OracleTableListSection::listTables(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                           const QString& operation, const QString& domain, QBError* error)
{
    // Read once for the whole listing, so that the entries agree with the section's kind.
    const bool views = listsViews();
    // A set, because the number of different owners matters and not the number of rows.
    QSet<QString> owners;
    QBDatabaseTreeEntryList tables = listObjects(
        dbc, title, QStringLiteral("OWNER"), operation, domain,
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString owner = OracleDatabaseTree::text(row, 0);
            // Rows owned by HR, HR and SALES leave 2 owners, so the loop after the listing turns
            // displaySchema on for the tables. Rows owned by HR alone leave 1, and it is turned
            // off.
            owners.insert(owner);
            // The loop after the listing casts the returned entries to this type without a check,
            // so this maker must not return another kind.
            auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
            table->initWithTablePath({owner, OracleDatabaseTree::text(row, 1)});
            table->setIsView(views);
            table->setDbc(dbc);
            return table;
        },
        error, [&] { owners.clear(); });
    // Owners show only when the list mixes them.
    for (const QBDatabaseTreeEntryPointer& table : tables)
        static_cast<OracleDatabaseTreeEntryDatabaseTable&>(*table).setDisplaySchema(owners.size() != 1);
    return tables;
}

// Looks only at children already in the tree and asks no query: a section that has not loaded has
// no list and answers false. The object type is ignored, because a section holds one kind.
bool OracleTableListSection::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // A checked cast, so that a child of another type is passed over instead of being misread
        // as a table.
        const auto table = std::dynamic_pointer_cast<OracleDatabaseTreeEntryDatabaseTable>(child);
        // The whole path is compared, case included: [HR, EMP] matches neither [EMP] nor [HR,
        // emp]. Callers have to bring the path into the form the catalog uses first.
        if (table && table->path() == path)
            return true;
    }
    return false;
}

QBDatabaseTreeEntryPointer OracleTableListSection::addObject(const QStringList& path, qint32 objectType, bool* alreadyExists)
{
    const bool exists = objectExists(path, objectType);
    // Filled in before the early return below, so the caller can tell the two reasons for a null
    // result apart: true means the object is already listed, false means its type does not belong
    // in this section. The pointer itself may be null.
    if (alreadyExists)
        *alreadyExists = exists;
    // 4 stands for a view and 2 for a table, as in SQLObjectType of the table entry. A view
    // offered to a section of tables is turned down here.
    if (exists || objectType != (listsViews() ? 4 : 2))
        return nullptr;
    auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
    table->initWithTablePath(path);
    table->setIsView(listsViews());
    // Parent, delegate and connection are set before the entry joins the list, so whoever reacts
    // to the new list finds it complete. shared_from_this requires that the section itself is held
    // by a shared pointer.
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    // value_or gives a copy, so appending changes nothing in the section until the list is set
    // again below.
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    // The list is sorted again as a whole, which puts the new table in its place among its
    // siblings instead of at the end.
    setChildTreeEntries(sortEntries(children));
    return table;
}

// Programmability.

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionProgrammability::searchScope()
{
    if (!m_searchScope) {
        // The parent's scope is taken at the first request and kept with this one, so the section
        // has to be in the tree by then; without a parent the outer scope is null.
        const QBDatabaseTreeEntryPointer up = parent();
        // Built by hand, where the sections below use folderSearchScope with one type name: this
        // scope has to accept two. The comparison is exact, so the type must arrive in capitals.
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), up ? up->searchScope() : nullptr, true,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                return type == QStringLiteral("FUNCTION") || type == QStringLiteral("PROCEDURE");
            });
    }
    return m_searchScope;
}

bool OracleDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    // Made once: a refresh keeps the sections and what they loaded.
    if (childTreeEntries())
        return false;
    // The children need a shared pointer to their parent, so this entry must already be owned by
    // one.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    // The order here is the order in which the children are handed over: packages, then stored
    // procedures, then functions.
    const QList<std::shared_ptr<OracleSchemaSection>> sections{QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionPackages>(),
                                                               QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionStoredProcedures>(),
                                                               QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionFunctions>()};
    QBDatabaseTreeEntryList children;
    for (const std::shared_ptr<OracleSchemaSection>& section : sections) {
        // The schema has to be there before the section loads, because listObjects builds its
        // condition from it. All three get the schema of this section, so they list the same
        // owner.
        section->initWithParentSchema(parentSchema());
        QBDatabaseTreeLoading::adoptChild(section, self);
        children.append(section);
    }
    // No query is run, so the children are in place when the method returns; true tells that they
    // were made by this call, false above that they existed.
    QBDatabaseTreeLoading::setChildrenNow(*this, children);
    return true;
}

QMenu* OracleDatabaseTreeEntrySectionProgrammability::menu(QWidget* parent)
{
    // Has no refresh item, which would change nothing here since loadEntriesAsync keeps the
    // sections once made.
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // Called last, as in the other menus, because it can deal only with items that are already in
    // the menu.
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Packages.

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionPackages::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listObjects(
        dbc, QStringLiteral("DatabaseTree_ListPackages"), QStringLiteral("OWNER"), QStringLiteral("loadPackages:error:"),
        QStringLiteral("oracle.databaseTree.loadPackages"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // One row makes one package. The owner is kept next to the name because the package
            // later limits its own listing by it and puts it into the path for scripts.
            auto package = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionPackage>();
            package->setOwner(OracleDatabaseTree::text(row, 0));
            package->setDisplayName(OracleDatabaseTree::text(row, 1));
            package->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
            return package;
        },
        error);
}

// Stored procedures.

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("PROCEDURE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionStoredProcedures::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Covers the query and the reading of its rows; the time is reported only when the listing
    // succeeds.
    MachTimer timer;
    timer.start();
    // The rows of one procedure come together, under one key.
    std::optional<QString> currentKey;
    // Outlives a single row: the maker returns the entry once, at its first row, and goes on
    // filling it through this pointer as further argument rows arrive.
    std::shared_ptr<OracleDatabaseTreeEntryStoredProcedure> current;
    QStringList arguments;
    // A local error, because the outcome is looked at twice below, for the log and for the timing,
    // before anything reaches the caller's pointer.
    QBError failure;
    const QBDatabaseTreeEntryList procedures = listObjects(
        dbc, QStringLiteral("DatabaseTree_ListProcedures"), QStringLiteral("all_objects.OWNER"), QStringLiteral("loadProcedures:error:"),
        QStringLiteral("oracle.databaseTree.loadProcedures"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            QBDatabaseTreeEntryPointer made;
            // The key and not the name decides where a procedure begins. Rows (HR, 71, PAY, P_ID,
            // NUMBER) and (HR, 71, PAY, P_DAY, DATE) share key 71: the first makes the entry with
            // "P_ID NUMBER", the second returns null and changes the text to "P_ID NUMBER, P_DAY
            // DATE".
            const QString key = OracleDatabaseTree::text(row, 1);
            // The optional is tested first, so that the very first row starts a procedure even if
            // its key is empty text. Rows of one key that are not next to each other would make a
            // second entry.
            if (!currentKey || *currentKey != key) {
                const QString name = OracleDatabaseTree::text(row, 2);
                current = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryStoredProcedure>();
                // Starts with no argument text. A procedure whose rows bring no argument keeps it
                // that way, and prepareCell then shows "(no arguments)".
                current->initWithDisplayName(name, name, QString());
                current->setOwner(OracleDatabaseTree::text(row, 0));
                current->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
                currentKey = key;
                // Without this the new procedure would begin with the arguments of the one before.
                arguments.clear();
                made = current;
            }
            // A null argument name means that the row stands for the procedure itself and has
            // nothing to add. An empty but non-null name would still be appended.
            if (const std::optional<QString> argument = row.stringForColumnIndex(3)) {
                arguments.append(QStringLiteral("%1 %2").arg(*argument, OracleDatabaseTree::text(row, 4)));
                // The whole text is set again for each argument, because the maker is not told
                // which row is the last one.
                current->setProcedureArgumentDisplay(arguments.join(QStringLiteral(", ")));
            }
            // Null for a row that continued the current procedure, so it adds no second entry.
            return made;
        },
        &failure,
        [&] {
            // Forgets the rows of an earlier run. If the key stayed, a first row with the same key
            // would be added to the old entry, and the new list would lack that procedure.
            currentKey.reset();
            current.reset();
            arguments.clear();
        });
    // The title must be the one used for the listing above, since the log looks up the query text
    // by it after a failure.
    logListing(QStringLiteral("OracleDatabaseTreeEntrySectionStoredProcedures:loadProcedures"), QStringLiteral("procedures"),
               QStringLiteral("DatabaseTree_ListProcedures"), dbc, failure, procedures.size());
    // A failure is passed on and not timed. The list is returned in either case, with whatever
    // listObjects gave back.
    if (!failure.isNull()) {
        QBSetError(error, failure);
    } else {
        QBLogHelper::sharedInstance().logErrorMessage(QStringLiteral("loadProcedures"),
                                                      QBApplicationIdentifier + QStringLiteral(".oracle.slow.loadProcedures"),
                                                      QVariantMap{{QStringLiteral("Count"), procedures.size()}}, timer.elapsedSeconds(), 5);
    }
    return procedures;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionStoredProcedures::finishLoad(const QBDatabaseTreeEntryPointer& entry,
                                                                                const QBDatabaseTreeEntryList& loaded,
                                                                                const QBError& error)
{
    return QBDatabaseTreeLoading::errorWhenListEmpty(entry, loaded, error);
}

QMenu* OracleDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // A missing template gives the item empty text instead of leaving it out.
    made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), "addQueryTab",
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("DatabaseTree_NewStoredProcedure")).value_or(QString()),
                                 made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Functions.

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionFunctions::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // The rows of one function (and its overloads) come together; owners apart.
    std::shared_ptr<OracleDatabaseTreeEntryFunction> current;
    QStringList arguments;
    QBError failure;
    const QBDatabaseTreeEntryList functions = listObjects(
        dbc, QStringLiteral("DatabaseTree_ListFunctions"), QStringLiteral("all_objects.OWNER"), QStringLiteral("loadFunctions:error:"),
        QStringLiteral("oracle.databaseTree.loadFunctions"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            QBDatabaseTreeEntryPointer made;
            const QString owner = OracleDatabaseTree::text(row, 0);
            const QString name = OracleDatabaseTree::text(row, 1);
            // Both parts are needed. HR.TOTAL followed directly by SALES.TOTAL has the same name,
            // and without the owner the arguments of the second would land in the first. The null
            // test comes first because the other two read the entry.
            if (!current || current->displayName() != name || current->owner() != owner) {
                current = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryFunction>();
                current->initWithDisplayName(name, name, QString());
                current->setOwner(owner);
                current->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
                arguments.clear();
                made = current;
            }
            const QString argument = OracleDatabaseTree::text(row, 2);
            const QString type = OracleDatabaseTree::text(row, 3);
            QString shown;
            // An OUT row gives the return type and any other row an argument. For TOTAL, the rows
            // (no name, NUMBER, OUT) and (P_ID, NUMBER, IN) become "RETURNS NUMBER" and "P_ID
            // NUMBER", and the details end up as "(RETURNS NUMBER, P_ID NUMBER)".
            if (OracleDatabaseTree::text(row, 4).compare(QStringLiteral("OUT"), Qt::CaseInsensitive) == 0) {
                // A row without a type leaves the text empty, so no bare "RETURNS" is shown.
                if (!type.isEmpty())
                    shown = QStringLiteral("RETURNS %1").arg(type);
            } else if (!argument.isEmpty()) {
                shown = QStringLiteral("%1 %2").arg(argument, type);
            }
            // Empty pieces are kept out of the list, as join would otherwise leave stray commas. A
            // function with no usable row keeps empty details.
            if (!shown.isEmpty()) {
                arguments.append(shown);
                // Passes the text joined from scratch, not the wrapped details, so the brackets
                // are put around the whole list and not around its first part.
                current->setFunctionDetails(arguments.join(QStringLiteral(", ")));
            }
            return made;
        },
        &failure,
        [&] {
            // Clearing the entry is enough to make the next row start a new function, since the
            // grouping test reads its name and owner from it.
            current.reset();
            arguments.clear();
        });
    logListing(QStringLiteral("OracleDatabaseTreeEntrySectionFunctions:loadFunctions"), QStringLiteral("functions"),
               QStringLiteral("DatabaseTree_ListFunctions"), dbc, failure, functions.size());
    QBSetError(error, failure);
    return functions;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionFunctions::finishLoad(const QBDatabaseTreeEntryPointer& entry,
                                                                         const QBDatabaseTreeEntryList& loaded, const QBError& error)
{
    return QBDatabaseTreeLoading::errorWhenListEmpty(entry, loaded, error);
}

QMenu* OracleDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // The separator is inside the condition too, so a read-only connection does not get two in a
    // row.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("DatabaseTree_NewFunction")).value_or(QString()),
                                     made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Types.

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTypes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listObjects(dbc, QStringLiteral("DatabaseTree_ListTypes"), QStringLiteral("OWNER"), QStringLiteral("loadTypes:error:"),
                       QStringLiteral("oracle.databaseTree.loadTypes"),
                       [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                           auto type = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseType>();
                           // The path is [owner, name]. displayName takes its last part, so the
                           // order of the two columns matters.
                           type->initWithTypePath({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)});
                           type->setDbc(dbc);
                           return type;
                       },
                       error);
}

// A function.

void OracleDatabaseTreeEntryFunction::initWithDisplayName(const QString& displayName, const QString& functionName,
                                                          const QString& detailsDisplay)
{
    // The shown name and the function name are kept apart: the path and the saved dictionary use
    // the function name. The listing above passes the same text for both.
    m_displayName = displayName;
    m_functionName = functionName;
    // Goes through the setter so that the brackets are added here as well.
    setFunctionDetails(detailsDisplay);
}

void OracleDatabaseTreeEntryFunction::setFunctionDetails(const QString& text)
{
    QString wrapped = text;
    // Empty text stays empty, so no "()" appears. "P_ID NUMBER" becomes "(P_ID NUMBER)", and text
    // that already has its brackets is not wrapped again.
    if (!wrapped.isEmpty()) {
        if (!wrapped.startsWith(u'('))
            wrapped.prepend(u'(');
        if (!wrapped.endsWith(u')'))
            wrapped.append(u')');
    }
    setDetails(wrapped);
}

QStringList OracleDatabaseTreeEntryFunction::path() const
{
    // Uses the function name and not the shown name, so a changed label does not redirect the
    // scripts.
    return OracleDatabaseTree::unitPath(m_owner, m_functionName);
}

QIcon OracleDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

QMenu* OracleDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    // Without a name the path points at no function. The items are still built, but the drop item
    // is disabled and the script items are told so through this flag.
    const bool named = !m_functionName.isEmpty();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // A read-only connection loses the items for creating and dropping, while the script submenu
    // below stays.
    if (!readOnly) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("DatabaseTree_NewFunction")).value_or(QString()),
                                     made));
    }
    made->addSeparator();
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    using OracleDatabaseTree::addScriptItem;
    addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                  std::make_shared<OracleScriptCreateFunctionQueryLoader>(path(), details), named);
    script->addSeparator();
    addScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
                  std::make_shared<OracleScriptAlterFunctionQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                  std::make_shared<OracleScriptDropFunctionQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                  std::make_shared<OracleScriptDropAndCreateFunctionQueryLoader>(path(), details), named);
    made->addMenu(script);
    if (!readOnly) {
        made->addSeparator();
        // The item carries a shared pointer to this entry, which keeps the entry alive for the
        // drop even if a refresh replaces it in the tree meanwhile.
        QAction* drop = makeMenuItem(QObject::tr("Drop function..."), "confirmDropFunction", QVariant::fromValue(shared_from_this()), made);
        drop->setEnabled(named);
        made->addAction(drop);
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key reads as an empty name; the menu then treats the function as unnamed and
    // disables dropping.
    m_functionName = dictionary.value(QStringLiteral("functionName")).toString();
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Name and owner are saved separately, because path() is built from the two each time and is
    // not stored.
    dictionary.insert(QStringLiteral("functionName"), QBDatabaseTreeLoading::orEmpty(m_functionName));
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}

// A stored procedure.

void OracleDatabaseTreeEntryStoredProcedure::initWithDisplayName(const QString& displayName, const QString& procedureName,
                                                                 const QString& argumentDisplay)
{
    setDisplayName(displayName);
    m_procedureName = procedureName;
    // Kept without brackets, unlike the details of a function; prepareCell adds them when the cell
    // is filled.
    m_procedureArgumentDisplay = argumentDisplay;
}

QStringList OracleDatabaseTreeEntryStoredProcedure::path() const
{
    return OracleDatabaseTree::unitPath(m_owner, m_procedureName);
}

QIcon OracleDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

bool OracleDatabaseTreeEntryStoredProcedure::prepareCell(QVariantMap* cell)
{
    // The cell is left untouched when there is none or when it is of another kind, and false tells
    // the caller so. The text fields set below belong to the cell with this identifier.
    if (!cell || cell->value(QStringLiteral("cellIdentifier")).toString() != tableCellIdentifier())
        return false;
    cell->insert(QStringLiteral("columnNameTextField"), m_procedureName);
    // "P_ID NUMBER" is shown as "(P_ID NUMBER)". Empty argument text turns into words, so a
    // procedure without arguments does not show as "()".
    cell->insert(QStringLiteral("columnDetailsTextField"),
                 QStringLiteral("(%1)").arg(m_procedureArgumentDisplay.isEmpty() ? QStringLiteral("no arguments") : m_procedureArgumentDisplay));
    return true;
}

QMenu* OracleDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    // Tested on the procedure name, the part that path() uses, so a label alone does not enable
    // the drop item.
    const bool named = !m_procedureName.isEmpty();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!readOnly) {
        made->addAction(makeMenuItem(
            QStringLiteral("New Stored Procedure"), "addQueryTab",
            QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("DatabaseTree_NewStoredProcedure")).value_or(QString()), made));
        // As for functions, the item holds the entry by shared pointer, so the entry lasts until
        // the item is gone.
        QAction* drop = makeMenuItem(QObject::tr("Drop procedure..."), "confirmDropProcedure", QVariant::fromValue(shared_from_this()), made);
        drop->setEnabled(named);
        made->addAction(drop);
    }
    made->addSeparator();
    // The loaders below get the same path and connection, both read while the menu is built, and
    // differ only in the statement they stand for.
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    using OracleDatabaseTree::addScriptItem;
    addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                  std::make_shared<OracleScriptCreateStoredProcedureQueryLoader>(path(), details), named);
    script->addSeparator();
    addScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
                  std::make_shared<OracleScriptAlterStoredProcedureQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                  std::make_shared<OracleScriptDropStoredProcedureQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                  std::make_shared<OracleScriptDropAndCreateStoredProcedureQueryLoader>(path(), details), named);
    made->addMenu(script);
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_procedureName = dictionary.value(QStringLiteral("procedureName")).toString();
    // The argument text is saved too, so a restored procedure can show its arguments without the
    // listing that joined them.
    m_procedureArgumentDisplay = dictionary.value(QStringLiteral("procedureArgumentDisplay")).toString();
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("procedureName"), QBDatabaseTreeLoading::orEmpty(m_procedureName));
    dictionary.insert(QStringLiteral("procedureArgumentDisplay"), QBDatabaseTreeLoading::orEmpty(m_procedureArgumentDisplay));
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}

// A package.

QStringList OracleDatabaseTreeEntrySectionPackage::path() const
{
    // A package has no name field of its own: the shown name is the name in the path, so changing
    // the label would change what the scripts refer to.
    return OracleDatabaseTree::unitPath(m_owner, displayName());
}

QIcon OracleDatabaseTreeEntrySectionPackage::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Package"));
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionPackage::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Stops before any query, because an empty package name cannot select a package; the caller
    // gets an error and an empty list.
    if (displayName().isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // Goes to catalogEntries directly and not through listObjects, since this query needs the
    // package name as a second value and takes the owner from the package, not from a parent
    // schema. The name goes in as a literal, the condition as a ready clause on the query's alias
    // p.
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListProceduresInPackage"),
        {{QStringLiteral("PACKAGE_NAME"), MorrowQueryTemplateValue::literal(displayName())},
         {QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, m_owner, QStringLiteral("p.OWNER"))}},
        QStringLiteral("loadProcedures:error:"), QStringLiteral("oracle.databaseTree.loadPackage"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Units in a package are plain entries with a name and details. One row makes one
            // entry, so no state is carried from row to row and no clearing callback is passed.
            auto unit = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
            unit->setDisplayName(OracleDatabaseTree::text(row, 0));
            unit->setDetails(OracleDatabaseTree::text(row, 1));
            unit->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
            return unit;
        },
        error);
}

QMenu* OracleDatabaseTreeEntrySectionPackage::menu(QWidget* parent)
{
    const bool named = !displayName().isEmpty();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // Oracle keeps the specification and the body of a package as two units, so each has a submenu
    // and a loader of its own.
    auto* header = new QMenu(QStringLiteral("Script header as"), made);
    OracleDatabaseTree::addScriptItem(*this, header, QStringLiteral("ALTER to"), QStringLiteral("Header: %1"),
                                      std::make_shared<OracleScriptAlterPackageHeaderQueryLoader>(path(), dbc()), named);
    made->addMenu(header);
    auto* body = new QMenu(QStringLiteral("Script body as"), made);
    OracleDatabaseTree::addScriptItem(*this, body, QStringLiteral("ALTER to"), QStringLiteral("Body: %1"),
                                      std::make_shared<OracleScriptAlterPackageBodyQueryLoader>(path(), dbc()), named);
    made->addMenu(body);
    made->addSeparator();
    // A package is a leaf in the list of packages but a section to its units, so it can be
    // refreshed by itself.
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntrySectionPackage::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // Needed before the restored package loads or scripts anything, as both use the owner. A
    // missing key leaves it empty.
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntrySectionPackage::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}

// Leaves that drop and script.

QMenu* OracleObjectEntry::objectMenu(QWidget* parent, const QString& dropTitle, const QByteArray& dropAction, bool named,
                                     const std::optional<Scripts>& scripts)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        // The caller supplies the title and the action name, and this entry is the value the
        // action works on, held by shared pointer.
        QAction* drop = makeMenuItem(dropTitle, dropAction, QVariant::fromValue(shared_from_this()), made);
        drop->setEnabled(named);
        made->addAction(drop);
    }
    // Entry kinds that cannot be scripted pass no loaders and get no submenu, separator included.
    // There is no ALTER item here, unlike in the menus of functions and procedures.
    if (scripts) {
        made->addSeparator();
        auto* script = new QMenu(QStringLiteral("Script as"), made);
        using OracleDatabaseTree::addScriptItem;
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), scripts->create, named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"), scripts->drop, named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"), scripts->dropAndCreate, named);
        made->addMenu(script);
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// A type.

QString OracleDatabaseTreeEntryDatabaseType::displayName() const
{
    // [HR, ADDRESS_T] shows as "ADDRESS_T". An unset or empty path gives an empty name, and the
    // menu below takes that as unnamed.
    return m_typePath && !m_typePath->isEmpty() ? m_typePath->last() : QString();
}

QIcon OracleDatabaseTreeEntryDatabaseType::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserType"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseType::dragDropString() const
{
    // Two things can be absent, the connection and its escaper; in both cases the plain name is
    // dropped into the editor. The owner is not part of the text.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryDatabaseType::menu(QWidget* parent)
{
    // An unset path becomes an empty list, so the loaders can be made in any case; the name test
    // in the call below then marks the type as unnamed.
    const QStringList path = m_typePath.value_or(QStringList());
    return objectMenu(parent, QObject::tr("Drop type"), "confirmDropType", !displayName().isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateTypeQueryLoader>(path, dbc()),
                              std::make_shared<OracleScriptDropTypeQueryLoader>(path, dbc()),
                              std::make_shared<OracleScriptDropAndCreateTypeQueryLoader>(path, dbc())});
}

void OracleDatabaseTreeEntryDatabaseType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // The test keeps an unset path apart from an empty one. Without it a missing key would set an
    // empty list, and the next save would write a path that was not there before.
    if (dictionary.contains(QStringLiteral("typePath")))
        m_typePath = dictionary.value(QStringLiteral("typePath")).toStringList();
}

QVariantMap OracleDatabaseTreeEntryDatabaseType::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    // The counterpart of the test above: an unset path leaves no key behind, so saving and
    // restoring brings back the same state.
    if (m_typePath)
        dictionary.insert(QStringLiteral("typePath"), *m_typePath);
    return dictionary;
}
