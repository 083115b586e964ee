#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptObjectQueryLoaders.h>
#include <MorrowPostgresCore/Tree/SQLPostgresViewLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A new query tab holding the script the loader makes.
void openPostgresScriptTab(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader)
{
    if (QObject* helper = entry.contextHelper())
        QMetaObject::invokeMethod(helper, "addQueryTabWithQueryLoader", Q_ARG(QVariant, QVariant::fromValue(loader)));
}

// "AND n.nspname = '<schema>'", or nothing for every schema.
MorrowQueryTemplateValue postgresNamespaceClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema)
{
    const QString condition = PostgresDatabaseTree::schemaCondition(dbc, QStringLiteral("n.nspname"), schema, QString());
    return MorrowQueryTemplateValue::clause(condition.isEmpty() ? QString() : QStringLiteral("AND ") + condition);
}

QVariant emptyIfNull(const QString& text)
{
    return text.isNull() ? QString(QStringLiteral("")) : text;
}

} // namespace

// Views and materialized views.

std::shared_ptr<PostgresDatabaseTreeEntrySectionViews> PostgresDatabaseTreeEntrySectionViews::create(const QString& parentSchema,
                                                                                                     bool materializedViews)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionViews>();
    section->m_parentSchema = parentSchema;
    section->m_materializedViews = materializedViews;
    return section;
}

QString PostgresDatabaseTreeEntrySectionViews::displayName() const
{
    return m_materializedViews ? QObject::tr("Materialized Views") : QStringLiteral("Views");
}

QIcon PostgresDatabaseTreeEntrySectionViews::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySectionViews::searchScope()
{
    if (m_materializedViews)
        return nullptr;
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), up ? up->searchScope() : nullptr, false,
            [](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                return entryType.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySectionViews::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool materialized = m_materializedViews;
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, materialized](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntrySectionViews>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            return materialized ? self->loadMaterializedViews(details, error) : self->loadViews(details, error);
        },
        PostgresDatabaseTree::errorReplacesList);
}

namespace {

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
    const QList<SQLPostgresView> views = SQLPostgresViewLoader(details).loadViewsInSchema(m_parentSchema, error);
    QSet<QString> schemas;
    for (const SQLPostgresView& view : views)
        schemas.insert(view.schema());
    return postgresViewEntries(views, m_parentSchema.isEmpty() && schemas.size() != 1, std::nullopt, shared_from_this(), details);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionViews::loadMaterializedViews(const std::shared_ptr<MorrowDBC>& details,
                                                                                    QBError* error)
{
    const QList<SQLPostgresView> views = SQLPostgresViewLoader(details).loadMaterializedViewsInSchema(m_parentSchema, error);
    return postgresViewEntries(views, m_parentSchema.isEmpty(), PostgresTableType::materializedView, shared_from_this(), details);
}

QMenu* PostgresDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("New view"), "addQueryTab",
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySectionViews::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
    m_materializedViews = dictionary.value(QStringLiteral("materializedViews")).toBool();
}

QVariantMap PostgresDatabaseTreeEntrySectionViews::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), emptyIfNull(m_parentSchema));
    dictionary.insert(QStringLiteral("materializedViews"), m_materializedViews);
    return dictionary;
}

// Functions and procedures.

std::shared_ptr<PostgresDatabaseTreeEntrySectionFunctions> PostgresDatabaseTreeEntrySectionFunctions::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionFunctions>();
    section->m_parentSchema = parentSchema;
    return section;
}

QIcon PostgresDatabaseTreeEntrySectionFunctions::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, QStringLiteral("Functions"), up ? up->searchScope() : nullptr, false,
            [](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                return entryType.compare(QStringLiteral("FUNCTION"), Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntrySectionFunctions>(weakSelf.lock());
            return self ? self->loadProcedures(details, error) : QBDatabaseTreeEntryList();
        },
        PostgresDatabaseTree::errorWhenListEmpty);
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
    const bool showSchema = m_parentSchema.isEmpty();
    QBDatabaseTreeEntryList entries;
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto postgresClient = std::dynamic_pointer_cast<PostgresDatabaseClient>(client);
            const QString title = routineListTitle(postgresClient ? postgresClient->postgresVersion() : QString());
            const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
                details, title, {{QStringLiteral("SCHEMA_CLAUSE"), postgresNamespaceClause(details, m_parentSchema)}}, blockError);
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

void PostgresDatabaseTreeEntrySectionFunctions::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySectionFunctions::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), emptyIfNull(m_parentSchema));
    return dictionary;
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
    cell->insert(QStringLiteral("columnDetailsTextField"),
                 QStringLiteral("(%1)").arg(m_functionOverload.isEmpty() ? QStringLiteral("no overload") : m_functionOverload));
    return true;
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntryFunction::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterFunctionQueryLoader>(m_functionPath, m_functionOverload, m_oid,
                                                                    PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntryFunction::cmdDown()
{
    openPostgresScriptTab(*this, queryLoaderForAlter());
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
        made->addAction(makeMenuItem(procedure ? QStringLiteral("Alter Procedure") : QStringLiteral("Alter Function"),
                                     "addQueryTabWithQueryLoader", QVariant::fromValue(queryLoaderForAlter()), made));
        made->addSeparator();
        made->addAction(makeMenuItem(procedure ? QStringLiteral("Drop Procedure") : QStringLiteral("Drop Function"),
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
    dictionary.insert(QStringLiteral("functionOverload"), emptyIfNull(m_functionOverload));
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    if (m_proKind)
        dictionary.insert(QStringLiteral("proKind"), *m_proKind);
    dictionary.insert(QStringLiteral("functionOID"), emptyIfNull(m_oid));
    return dictionary;
}

// User types.

std::shared_ptr<PostgresDatabaseTreeEntrySectionTypes> PostgresDatabaseTreeEntrySectionTypes::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionTypes>();
    section->m_parentSchema = parentSchema;
    return section;
}

QString PostgresDatabaseTreeEntrySectionTypes::displayName() const
{
    return QObject::tr("Types");
}

QIcon PostgresDatabaseTreeEntrySectionTypes::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

bool PostgresDatabaseTreeEntrySectionTypes::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntrySectionTypes>(weakSelf.lock());
            return self ? self->loadTypes(details, error) : QBDatabaseTreeEntryList();
        },
        PostgresDatabaseTree::errorWhenListEmpty);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionTypes::loadTypes(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
        details, QStringLiteral("Postgres_ListCustomTypes"),
        {{QStringLiteral("SCHEMA_CLAUSE"), postgresNamespaceClause(details, m_parentSchema)}}, error);
    if (!query)
        return {};
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    const bool showSchema = m_parentSchema.isEmpty();
    QBDatabaseTreeEntryList types;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            types.clear();
            const auto rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                const QString kind = rows->stringForColumnIndex(2).value_or(QString());
                const bool userType = kind.isEmpty() || kind.at(0).toLower() != u'e';
                auto type = PostgresDatabaseTreeEntryObjectType::create(rows->stringForColumnIndex(1).value_or(QString()),
                                                                        rows->stringForColumnIndex(0).value_or(QString()), userType,
                                                                        showSchema);
                type->setParent(self);
                type->setDelegate(weakDelegate());
                type->setDbc(PostgresDatabaseTree::copyOf(details));
                types.append(type);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadTypes:error:")), details, &failure);
    std::stable_sort(types.begin(), types.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return PostgresDatabaseTree::localizedLessThan(static_cast<const PostgresDatabaseTreeEntryObjectType*>(a.get())->typeName(),
                                                       static_cast<const PostgresDatabaseTreeEntryObjectType*>(b.get())->typeName());
    });
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadTypes"), failure, *query);
        QBSetError(error, failure);
    }
    return types;
}

QMenu* PostgresDatabaseTreeEntrySectionTypes::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySectionTypes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySectionTypes::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), emptyIfNull(m_parentSchema));
    return dictionary;
}

std::shared_ptr<PostgresDatabaseTreeEntryObjectType> PostgresDatabaseTreeEntryObjectType::create(const QString& typeName,
                                                                                                 const QString& schema,
                                                                                                 bool userType, bool displaySchema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryObjectType>();
    entry->m_typeName = typeName;
    entry->m_schema = schema;
    entry->m_userType = userType;
    entry->m_shouldDisplaySchema = displaySchema;
    return entry;
}

QString PostgresDatabaseTreeEntryObjectType::displayName() const
{
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, m_typeName);
    return m_typeName;
}

QString PostgresDatabaseTreeEntryObjectType::details() const
{
    return m_userType ? QStringLiteral("User type") : QStringLiteral("User enumeration");
}

QIcon PostgresDatabaseTreeEntryObjectType::image() const
{
    return databaseTreeImageNamed(m_userType ? QStringLiteral("DatabaseTree-UserType") : QStringLiteral("DatabaseTree-UserEnumeration"));
}

bool PostgresDatabaseTreeEntryObjectType::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool userType = m_userType;
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, userType](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryObjectType>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            return userType ? self->loadColumnsForUserType(details, error) : self->loadEntriesForEnumType(details, error);
        },
        [userType](const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&) {
            // Images are made on the main thread.
            if (!userType) {
                const QIcon labelImage = databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserEnumerationEntry"));
                for (const QBDatabaseTreeEntryPointer& label : loaded)
                    label->setImage(labelImage);
            }
            return loaded;
        });
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryObjectType::loadColumnsForUserType(const std::shared_ptr<MorrowDBC>& details,
                                                                                   QBError* error)
{
    const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
        details, QStringLiteral("Postgres_ListDetailsForCustomType"),
        {{QStringLiteral("TYPE_SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)},
         {QStringLiteral("TYPE_NAME"), MorrowQueryTemplateValue::literal(m_typeName)}},
        error);
    if (!query)
        return {};
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList attributes;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            attributes.clear();
            const auto rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                auto attribute = PostgresDatabaseTreeEntryDatabaseTableColumn::create(QStringList{m_schema, m_typeName});
                attribute->setParent(self);
                attribute->setDelegate(weakDelegate());
                attribute->setColumnName(name);
                attribute->setDisplayName(name);
                attribute->setDbc(details);
                attribute->setIsPrimaryKey(false);
                // An attribute of a composite type cannot be declared NOT NULL.
                attribute->setDetails(QStringLiteral("%1, nullable").arg(rows->stringForColumnIndex(1).value_or(QString())));
                attributes.append(attribute);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadColumnsForUserType:error:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadColumnsForUserType"), failure, *query);
        QBSetError(error, failure);
    }
    return attributes;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryObjectType::loadEntriesForEnumType(const std::shared_ptr<MorrowDBC>& details,
                                                                                   QBError* error)
{
    const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
        details, QStringLiteral("Postgres_ListDetailsForEnumType"),
        {{QStringLiteral("TYPE_SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)},
         {QStringLiteral("TYPE_NAME"), MorrowQueryTemplateValue::literal(m_typeName)}},
        error);
    if (!query)
        return {};
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList labels;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            labels.clear();
            const auto rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                auto label = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
                label->setParent(self);
                label->setDelegate(weakDelegate());
                label->setDisplayName(rows->stringForColumnIndex(0).value_or(QString()));
                label->setDbc(details);
                labels.append(label);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadEntriesForEnumType:error:")), details, error);
    return labels;
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntryObjectType::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterTypeQueryLoader>(QStringList{m_schema, m_typeName}, !m_userType,
                                                                PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntryObjectType::cmdDown()
{
    openPostgresScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntryObjectType::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Alter type"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(queryLoaderForAlter()), made));
        made->addAction(makeMenuItem(QObject::tr("Drop type..."), "confirmDropType", QVariant::fromValue(shared_from_this()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryObjectType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_typeName = dictionary.value(QStringLiteral("typeName"), QString(QStringLiteral(""))).toString();
    m_userType = dictionary.value(QStringLiteral("userType")).toULongLong() != 0;
    m_shouldDisplaySchema = false;
}

QVariantMap PostgresDatabaseTreeEntryObjectType::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), emptyIfNull(m_schema));
    dictionary.insert(QStringLiteral("typeName"), emptyIfNull(m_typeName));
    dictionary.insert(QStringLiteral("userType"), quint64(m_userType ? 1 : 0));
    return dictionary;
}

// Sequences.

std::shared_ptr<PostgresDatabaseTreeEntrySectionSequence> PostgresDatabaseTreeEntrySectionSequence::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionSequence>();
    section->m_parentSchema = parentSchema;
    return section;
}

QString PostgresDatabaseTreeEntrySectionSequence::displayName() const
{
    return QObject::tr("Sequences");
}

QIcon PostgresDatabaseTreeEntrySectionSequence::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

bool PostgresDatabaseTreeEntrySectionSequence::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntrySectionSequence>(weakSelf.lock());
            return self ? self->loadSequences(details, error) : QBDatabaseTreeEntryList();
        },
        PostgresDatabaseTree::errorWhenListEmpty);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionSequence::loadSequences(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const bool showSchema = m_parentSchema.isEmpty();
    // The folder's sequences are the user's own: a writable connection may drop them.
    const bool canDrop = !PostgresDatabaseTree::isReadOnly(details);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList sequences;
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            sequences.clear();
            const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
                client->dbc(), QStringLiteral("Postgres_ListUserSequences"),
                {{QStringLiteral("SCHEMA_CLAUSE"), postgresNamespaceClause(details, m_parentSchema)}}, blockError);
            if (!query)
                return;
            queryText = *query;
            const auto rows = client->executeQuery(*query, blockError);
            while (rows && rows->next(blockError)) {
                auto sequence = PostgresDatabaseTreeEntrySequence::create(rows->stringForColumnIndex(1).value_or(QString()),
                                                                          rows->stringForColumnIndex(0).value_or(QString()), showSchema);
                sequence->setParent(self);
                sequence->setDelegate(weakDelegate());
                sequence->setDbc(PostgresDatabaseTree::copyOf(details));
                sequence->setCanDrop(canDrop);
                sequences.append(sequence);
            }
            std::stable_sort(sequences.begin(), sequences.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
                return PostgresDatabaseTree::localizedLessThan(static_cast<const PostgresDatabaseTreeEntrySequence*>(a.get())->sequenceName(),
                                                               static_cast<const PostgresDatabaseTreeEntrySequence*>(b.get())->sequenceName());
            });
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadSequences:error:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadSequence"), failure, queryText);
        QBSetError(error, failure);
    }
    return sequences;
}

QMenu* PostgresDatabaseTreeEntrySectionSequence::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySectionSequence::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySectionSequence::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), emptyIfNull(m_parentSchema));
    return dictionary;
}

std::shared_ptr<PostgresDatabaseTreeEntrySequence> PostgresDatabaseTreeEntrySequence::create(const QString& sequenceName,
                                                                                             const QString& schema, bool displaySchema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySequence>();
    entry->m_sequenceName = sequenceName;
    entry->m_schema = schema;
    entry->m_shouldDisplaySchema = displaySchema;
    return entry;
}

QString PostgresDatabaseTreeEntrySequence::displayName() const
{
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, m_sequenceName);
    return m_sequenceName;
}

QIcon PostgresDatabaseTreeEntrySequence::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserSequence"));
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntrySequence::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterSequenceQueryLoader>(QStringList{m_schema, m_sequenceName},
                                                                    PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntrySequence::cmdDown()
{
    openPostgresScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntrySequence::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Alter sequence"), "addQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForAlter()), made));
    if (m_canDrop)
        made->addAction(makeMenuItem(QStringLiteral("Drop sequence"), "confirmDropSequence", QVariant::fromValue(shared_from_this()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySequence::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_sequenceName = dictionary.value(QStringLiteral("sequenceName"), QString(QStringLiteral(""))).toString();
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_canDrop = dictionary.value(QStringLiteral("canDrop")).toBool();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

QVariantMap PostgresDatabaseTreeEntrySequence::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("sequenceName"), emptyIfNull(m_sequenceName));
    dictionary.insert(QStringLiteral("schema"), emptyIfNull(m_schema));
    dictionary.insert(QStringLiteral("canDrop"), m_canDrop);
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    return dictionary;
}
