#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"

#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

namespace MSSQLDatabaseTree {

QBDatabaseTreeEntryList programmabilityRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                            const MSSQLScript::Values& values, const QString& operation, const QString& domain,
                                            const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error)
{
    QBError failure;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(dbc, title, values, &failure);
    QBDatabaseTreeEntryList entries;
    if (query) {
        entries = QBDatabaseTreeLoading::entriesForRows(entry, dbc, *query, operation, make, &failure);
        for (const QBDatabaseTreeEntryPointer& made : entries)
            made->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(dbc, domain, failure, query.value_or(QString()));
        QBSetError(error, failure);
    }
    return entries;
}

QBDatabaseTreeEntryList withoutHiddenSchemas(const QBDatabaseTreeEntryList& entries, const std::shared_ptr<MorrowDBC>& dbc,
                                             const std::function<QString(const QBDatabaseTreeEntry&)>& schemaOf)
{
    const QStringList hidden = hiddenSchemas(dbc);
    if (hidden.isEmpty())
        return entries;
    QBDatabaseTreeEntryList shown;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        const QString schema = schemaOf(*entry);
        if (schema.isEmpty() || !hidden.contains(schema))
            shown.append(entry);
    }
    return shown;
}

} // namespace MSSQLDatabaseTree

// Programmability.

bool MSSQLDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    const QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionStoredProcedures>(),
                                           QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionFunctions>(),
                                           QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTypes>()};
    for (const QBDatabaseTreeEntryPointer& section : sections)
        MSSQLDatabaseTree::adopt(section, shared_from_this());
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return true;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionProgrammability::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, QStringLiteral("Programmability"), up ? up->searchScope() : nullptr, true,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                return type == QStringLiteral("PROCEDURE") || type == QStringLiteral("FUNCTION");
            });
    }
    return m_searchScope;
}

QMenu* MSSQLDatabaseTreeEntrySectionProgrammability::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// Stored procedures.

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Stored Procedures"), QStringLiteral("PROCEDURE"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionStoredProcedures::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionStoredProcedures::loadProcedures,
                                           QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionStoredProcedures::loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QBDatabaseTreeEntryList procedures = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_StoredProceduresInDatabase_NonSystem"), {}, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadProcedures"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            return MSSQLDatabaseTreeEntryStoredProcedure::create(MSSQLScript::text(row, 0), MSSQLScript::text(row, 1));
        },
        error);
    return MSSQLDatabaseTree::withoutHiddenSchemas(procedures, dbc, [](const QBDatabaseTreeEntry& entry) {
        return static_cast<const MSSQLDatabaseTreeEntryStoredProcedure&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        made->addSeparator();
    }
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL"), "exportDatabaseAsMSSQL",
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Procedures")}),
                                       exportMenu));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

std::shared_ptr<MSSQLDatabaseTreeEntryStoredProcedure> MSSQLDatabaseTreeEntryStoredProcedure::create(const QString& schema,
                                                                                                     const QString& procedureName)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryStoredProcedure>();
    made->schema = schema;
    made->procedureName = procedureName;
    return made;
}

QIcon MSSQLDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

bool MSSQLDatabaseTreeEntryStoredProcedure::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntryStoredProcedure::loadProcedures,
                                           QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntryStoredProcedure::loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const MSSQLScript::Values values{{QStringLiteral("SCHEMA"), MorrowQueryTemplateValue::literal(schema)},
                                     {QStringLiteral("PROCEDURE_NAME"), MorrowQueryTemplateValue::literal(procedureName)}};
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_ParametersForStoredProcedure"), values, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadParameterProcedures"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto parameter = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryStoredProcedureParameter>();
            parameter->setDisplayName(MSSQLScript::text(row, 0));
            parameter->setDetails(MSSQLScript::text(row, 1));
            return parameter;
        },
        error);
}

void MSSQLDatabaseTreeEntryStoredProcedure::cmdDown()
{
    if (QObject* helper = contextHelper())
        QMetaObject::invokeMethod(helper, "executeStoredProcedure", Q_ARG(QVariant, QVariant::fromValue(shared_from_this())));
}

QMenu* MSSQLDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    const QStringList path{schema, procedureName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(MSSQLScriptQueryLoaders::loader(details, [path, details](QBError* error) {
                                         return MSSQLScriptQueryLoaders::alterProcedure(path, details, error);
                                     })),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Drop procedure..."), "confirmDropProcedure", self, made));
        made->addSeparator();
    }
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    made->addAction(makeMenuItem(QStringLiteral("Execute stored procedure..."), "executeStoredProcedure",
                                 escaper ? QStringLiteral("%1.%2").arg(escaper->escapeObject(schema), escaper->escapeObject(procedureName))
                                         : displayName(),
                                 made));
    made->addSeparator();
    auto* script = made->addMenu(QStringLiteral("Script as"));
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
        [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createProcedure(path, details, error); });
    add(QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::alterProcedure(path, details, error); });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
        [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropProcedure(path, details); });
    add(QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateProcedure(path, details, error); });
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    procedureName = path.value(path.size() - 1);
}

QVariantMap MSSQLDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, procedureName});
    return dictionary;
}

QIcon MSSQLDatabaseTreeEntryStoredProcedureParameter::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedureParameter"));
}

// Functions.

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Functions"), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    for (const qint32 kind : {0, 1}) {
        auto section = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionFunctionsSection>();
        section->functionType = kind;
        MSSQLDatabaseTree::adopt(section, shared_from_this());
        sections.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QString MSSQLDatabaseTreeEntrySectionFunctionsSection::displayName() const
{
    switch (functionType) {
    case 0:
        return QStringLiteral("Table-valued Functions");
    case 1:
        return QStringLiteral("Scalar-valued Functions");
    case 2:
        return QStringLiteral("Aggregate Functions");
    default:
        return QStringLiteral("Functions");
    }
}

bool MSSQLDatabaseTreeEntrySectionFunctionsSection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionFunctionsSection::loadProcedures,
                                           QBDatabaseTreeLoading::errorBesideShown);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionFunctionsSection::loadProcedures(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString clause = functionType == 0   ? QStringLiteral("AND DATA_TYPE = 'TABLE'")
                           : functionType == 1 ? QStringLiteral("AND DATA_TYPE != 'TABLE'")
                                               : QString();
    const QBDatabaseTreeEntryList functions = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_FunctionsByTypeInDatabase_NonSystem"),
        {{QStringLiteral("EXTRA_WHERE_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, QStringLiteral("loadProcedures:error:"),
        QStringLiteral("mssqsql.databaseTree.loadFunctions"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString schema = MSSQLScript::text(row, 0);
            const QString name = MSSQLScript::text(row, 1);
            return MSSQLDatabaseTreeEntryFunction::create(QStringLiteral("%1.%2").arg(schema, name), schema, name);
        },
        error);
    return MSSQLDatabaseTree::withoutHiddenSchemas(functions, dbc, [](const QBDatabaseTreeEntry& entry) {
        return static_cast<const MSSQLDatabaseTreeEntryFunction&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionFunctionsSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntrySectionFunctionsSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    functionType = dictionary.value(QStringLiteral("functionType")).toInt();
}

QVariantMap MSSQLDatabaseTreeEntrySectionFunctionsSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionType"), functionType);
    return dictionary;
}

std::shared_ptr<MSSQLDatabaseTreeEntryFunction> MSSQLDatabaseTreeEntryFunction::create(const QString& displayName, const QString& schema,
                                                                                       const QString& functionName)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryFunction>();
    made->setDisplayName(displayName);
    made->schema = schema;
    made->functionName = functionName;
    return made;
}

QIcon MSSQLDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

QMenu* MSSQLDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    const QStringList path{schema, functionName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(details)) {
        made->addAction(makeMenuItem(QStringLiteral("New function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(MSSQLScriptQueryLoaders::loader(details, [path, details](QBError* error) {
                                         return MSSQLScriptQueryLoaders::alterFunction(path, details, error);
                                     })),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Drop function"), "confirmDropFunction", QVariant::fromValue(shared_from_this()), made));
    }
    auto* script = made->addMenu(QStringLiteral("Script as"));
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
        [path, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createFunction(path, details, error); });
    add(QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::alterFunction(path, details, error); });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
        [path, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropFunction(path, details); });
    add(QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
        [path, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateFunction(path, details, error); });
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    functionName = path.value(path.size() - 1);
}

QVariantMap MSSQLDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, functionName});
    return dictionary;
}

// Types.

bool MSSQLDatabaseTreeEntrySectionTypes::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    for (const qint32 kind : {0, 1}) {
        auto section = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTypeSection>();
        section->typeType = kind;
        MSSQLDatabaseTree::adopt(section, shared_from_this());
        sections.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionTypes::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

QString MSSQLDatabaseTreeEntrySectionTypeSection::displayName() const
{
    switch (typeType) {
    case 0:
        return QStringLiteral("User-Defined Data Types");
    case 1:
        return QStringLiteral("User-Defined Table Types");
    case 2:
        return QStringLiteral("User-Defined Types");
    default:
        return QString();
    }
}

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionTypeSection::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Types"), QStringLiteral("TYPE"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionTypeSection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MSSQLDatabaseTreeEntrySectionTypeSection::loadUserTypes,
                                           QBDatabaseTreeLoading::errorBesideShown);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTypeSection::loadUserTypes(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (typeType == 0) {
        // Data types show whatever their schema.
        QBDatabaseTreeEntryList types;
        for (const MSSQLUserType& type : MSSQLTreeLoaders::loadUserTypes(dbc, error)) {
            auto leaf = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryProgrammabilityType>();
            leaf->setDisplayName(type.objectPath.join(u'.'));
            leaf->setDetails(type.details);
            leaf->schema = type.objectPath.value(0);
            leaf->typeName = type.objectPath.value(type.objectPath.size() - 1);
            MSSQLDatabaseTree::adopt(leaf, self);
            types.append(leaf);
        }
        return types;
    }
    const qint32 kind = typeType;
    const QBDatabaseTreeEntryList types = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_UserTypesByTypeInDatabase_NonSystem"),
        {{QStringLiteral("EXTRA_WHERE_CLAUSE"),
          MorrowQueryTemplateValue::clause(kind == 1 ? QStringLiteral("AND is_table_type = 1") : QString())}},
        QStringLiteral("loadUserTypes:error:"), QStringLiteral("mssqsql.databaseTree.loadTypes"),
        [kind](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto leaf = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryProgrammabilityType>();
            leaf->schema = MSSQLScript::text(row, 0);
            leaf->typeName = MSSQLScript::text(row, 1);
            leaf->userType = kind;
            leaf->setDisplayName(QStringLiteral("%1.%2").arg(leaf->schema, leaf->typeName));
            return leaf;
        },
        error);
    return MSSQLDatabaseTree::withoutHiddenSchemas(types, dbc, [](const QBDatabaseTreeEntry& entry) {
        return static_cast<const MSSQLDatabaseTreeEntryProgrammabilityType&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionTypeSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

void MSSQLDatabaseTreeEntrySectionTypeSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    typeType = static_cast<qint32>(dictionary.value(QStringLiteral("typeType")).toUInt());
}

QVariantMap MSSQLDatabaseTreeEntrySectionTypeSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("typeType"), typeType);
    return dictionary;
}

QIcon MSSQLDatabaseTreeEntryProgrammabilityType::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserType"));
}

QString MSSQLDatabaseTreeEntryProgrammabilityType::tableCellIdentifier() const
{
    return details().isEmpty() ? QStringLiteral("MorrowGeneralTableCellView") : QStringLiteral("MorrowColumnDetailsTableCellView");
}

QMenu* MSSQLDatabaseTreeEntryProgrammabilityType::menu(QWidget* parent)
{
    const QStringList path{schema, typeName};
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (userType != 0 && userType != 1)
        return made;
    auto* script = made->addMenu(QStringLiteral("Script as"));
    const auto add = [&](const QString& title, const QString& tab, MSSQLScriptQueryLoaders::TextBlock text) {
        script->addMenu(createScriptToOptionsMenu(title, tab.arg(displayName()), MSSQLScriptQueryLoaders::loader(details, std::move(text)), script));
    };
    const bool table = userType == 1;
    add(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"), [path, details, table](QBError* error) -> std::optional<QString> {
        return table ? MSSQLScriptQueryLoaders::createTableType(path, details, error) : MSSQLScriptQueryLoaders::createType(path, details, error);
    });
    add(QStringLiteral("DROP to"), QStringLiteral("DROP %1"), [path, details, table](QBError*) -> std::optional<QString> {
        return table ? MSSQLScriptQueryLoaders::dropTableType(path, details) : MSSQLScriptQueryLoaders::dropType(path, details);
    });
    add(QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"), [path, details, table](QBError* error) {
        return table ? MSSQLScriptQueryLoaders::dropAndCreateTableType(path, details, error)
                     : MSSQLScriptQueryLoaders::dropAndCreateType(path, details, false, error);
    });
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryProgrammabilityType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("objectPath")).toStringList();
    schema = path.value(0);
    typeName = path.value(path.size() - 1);
    userType = dictionary.value(QStringLiteral("userType")).toInt();
}

QVariantMap MSSQLDatabaseTreeEntryProgrammabilityType::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("objectPath"), QStringList{schema, typeName});
    dictionary.insert(QStringLiteral("userType"), userType);
    return dictionary;
}
