/*
 * Finds operations that a connection's classes leave to their base, by resolving the function an
 * object would run and comparing its demangled name with the base's. missingOverrides begins with
 * the connection details, then makes the client, the helpers, the tree root and the designer they
 * offer and checks those too, with every miss going into one report. The check of a factory
 * decides whether that factory is called, because the base version would stop the process.
 * missingOverridesOfRegisteredConnections repeats this for the registered types and puts the type
 * in front of each line.
 */
#include "MorrowOverrideCheck.h"

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdlib>

namespace {

// The name of the function a virtual call of the member on the object would
// run (g++'s bound member pointer to function pointer conversion), demangled;
// empty when the loader knows no name for it (a hidden override).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
template <class Object, class Member>
QString overrideCheckRunningFunction(Object* object, Member member)
{
    using Plain = void (*)();
    // Resolving reads the object's virtual table without calling anything, so the object must be
    // non-null and fully constructed here.
    const Plain function = (Plain)(object->*member);
    Dl_info info{};
    // The lookup sees names in the dynamic symbol table, so a base function has to be exported
    // from its library for a missing override to be recognised.
    if (!dladdr(reinterpret_cast<void*>(function), &info) || !info.dli_sname)
        return {};
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : info.dli_sname);
    // The demangler allocates its answer with malloc, hence free; on failure the pointer is null,
    // which free accepts, and the raw symbol name has been used instead.
    std::free(demangled);
    return name;
}
#pragma GCC diagnostic pop

// Collects the operations an object leaves to its base.
class OverrideCheckReport {
public:
    // True means that some class other than Base supplies the function, an intermediate class
    // included; an empty name counts as overridden as well. The test is a prefix such as
    // "QBEditRowHelper::applyChanges(", whose parenthesis keeps a longer operation name from
    // matching.
    template <class Base, class Member>
    bool check(Base* object, Member member, const char* operation)
    {
        const QString running = overrideCheckRunningFunction(object, member);
        const QString base = QBClassName(typeid(Base));
        if (!running.startsWith(QStringLiteral("%1::%2(").arg(base, QString::fromLatin1(operation))))
            return true;
        // typeid of the dereferenced object gives its run-time class, so the line names the
        // connector's class, while typeid(Base) above names the static one.
        lines.append(QStringLiteral("%1 leaves %2::%3 to the base").arg(QBClassName(typeid(*object)), base, QString::fromLatin1(operation)));
        return false;
    }
    QStringList lines;
};

// The completion helper's operations for connectors are protected.
class OverrideCheckAutocomplete : public QBAutocompleteHelper {
public:
    // C++ lets a derived class form a pointer to a protected member when it is named through the
    // derived class itself. The pointer still has the type of a base member, so it can be applied
    // to a helper of another class.
    static auto loadForeignKeys() { return &OverrideCheckAutocomplete::loadForignKeys; }
    static auto userFunctions() { return &OverrideCheckAutocomplete::userFunctionsForDatabaseConnectionDetails; }
};

// A member of the base by its signature (overloads have several).
template <class Base, class Signature>
using OverrideCheckMember = Signature Base::*;

// The pointer and the text both come from the one operation token, so they cannot drift apart. The
// cast picks the overload, and a signature that the base no longer has fails to compile.
#define MORROW_OVERRIDE(report, object, Base, operation, Signature)                                                    \
    report.check(static_cast<Base*>(object), static_cast<OverrideCheckMember<Base, Signature>>(&Base::operation),      \
                 #operation)

// Only what shared code calls is listed: an operation that only the
// connector's own code calls (lastError, enumDetailsForColumn,
// updateQueryForTablePath, the edit-row helper's column loaders) is the
// connector's business.
void overrideCheckClient(OverrideCheckReport& report, MorrowDatabaseClient* client, bool runsStatements)
{
    using Client = MorrowDatabaseClient;
    MORROW_OVERRIDE(report, client, Client, cancelCurrentQuery, bool(QBError*));
    MORROW_OVERRIDE(report, client, Client, executeQuery, std::shared_ptr<DatabaseResultSet>(const QString&, QBError*));
    MORROW_OVERRIDE(report, client, Client, executeQueryDetails,
                    bool(const MorrowQueryDetailsList&, std::shared_ptr<QBDatabaseResultSetHelper>&, const QVariantMap&,
                         const MorrowRunCallbacks&, QBError*));
    // The grid's changes, the imports and the create-table window run
    // statements in transactions; a document store is offered none of them.
    if (!runsStatements)
        return;
    MORROW_OVERRIDE(report, client, Client, beginTransaction, bool(QBError*));
    MORROW_OVERRIDE(report, client, Client, commitTransaction, bool(QBError*));
    MORROW_OVERRIDE(report, client, Client, rollbackTransaction, bool(QBError*));
    MORROW_OVERRIDE(report, client, Client, executeNonQuery, bool(const QString&, QBError*));
}

void overrideCheckGridHelper(OverrideCheckReport& report, MorrowResultSetViewControllerHelper* helper)
{
    using Helper = MorrowResultSetViewControllerHelper;
    MORROW_OVERRIDE(report, helper, Helper, beginLoadingPrimaryKeys, void(const QStringList&));
    // The trailing const is part of the member's type; without it the cast would find no matching
    // function.
    MORROW_OVERRIDE(report, helper, Helper, dataTypeForTableColumn, qint64(const QString&, const QVariant&) const);
    MORROW_OVERRIDE(report, helper, Helper, dataTypeForTableColumnIndex, qint64(qint64, const QVariant&) const);
    MORROW_OVERRIDE(report, helper, Helper, createQueryLoaderForDeleteFromTablePath,
                    std::shared_ptr<MorrowQueryLoader>(const QStringList&, const QStringList&, const QList<QVariantList>&));
}

// Results are dropped here because nothing on the helper is called afterwards; each miss adds its
// line and the next check still runs, so one pass reports them all.
void overrideCheckEditRow(OverrideCheckReport& report, QBEditRowHelper* helper)
{
    using Helper = QBEditRowHelper;
    MORROW_OVERRIDE(report, helper, Helper, loadTableColumns, void(const std::optional<QStringList>&, QBError*));
    MORROW_OVERRIDE(report, helper, Helper, applyChanges, bool(QBError*));
    MORROW_OVERRIDE(report, helper, Helper, generateInsert, QString());
    MORROW_OVERRIDE(report, helper, Helper, generateUpdate, QString());
}

void overrideCheckImport(OverrideCheckReport& report, QBDatabaseImportHelper* helper)
{
    using Helper = QBDatabaseImportHelper;
    MORROW_OVERRIDE(report, helper, Helper, tablesForImportMapper, QList<QBImportTableModelPtr>(const QVariant&));
    MORROW_OVERRIDE(report, helper, Helper, mapDataTypes, QStringList(const QList<QBCSVDataTypeDetectorResult>&));
    MORROW_OVERRIDE(report, helper, Helper, createImportTableModelWithPath, QBImportTableModelPtr(const QStringList&));
}

void overrideCheckDesigner(OverrideCheckReport& report, QBTableDesignerViewController* designer)
{
    using Designer = QBTableDesignerViewController;
    MORROW_OVERRIDE(report, designer, Designer, initialize, void());
    MORROW_OVERRIDE(report, designer, Designer, columns, QVariantList());
    MORROW_OVERRIDE(report, designer, Designer, tabBeganProcessing, void());
    MORROW_OVERRIDE(report, designer, Designer, tabFinishedProcessing, void());
    MORROW_OVERRIDE(report, designer, Designer, tableColumnsWereUpdated, void());
}

} // namespace

namespace MorrowOverrideCheck {

// The booleans gathered in the first half gate the second. If createNewClient is left to the base,
// for example, makesClient is false, the report gets that one line, and no client is made or
// checked.
QStringList missingOverrides(const std::shared_ptr<MorrowDBC>& dbc)
{
    OverrideCheckReport report;
    // An empty list means that everything is answered, so a null connection has to return a line
    // of its own.
    if (!dbc)
        return {QStringLiteral("no connection details")};
    MorrowDBC* details = dbc.get();
    using D = MorrowDBC;
    // What the details make is looked at only when the details make it.
    const bool makesClient = MORROW_OVERRIDE(report, details, D, createNewClient, std::shared_ptr<MorrowDatabaseClient>());
    MORROW_OVERRIDE(report, details, D, databaseClientClass, MorrowDatabaseClientClass() const);
    const bool namesSavedClass = MORROW_OVERRIDE(report, details, D, recentConnectionClass, MorrowRecentConnectionClass() const);
    MORROW_OVERRIDE(report, details, D, createPreParserOptions, std::shared_ptr<SQLMetadataTokenizerOptions>() const);
    MORROW_OVERRIDE(report, details, D, createQuerySplitter, std::shared_ptr<QBQuerySplitter>(bool));
    const bool makesEditRow = MORROW_OVERRIDE(report, details, D, createEditRowHelper, std::shared_ptr<QBEditRowHelper>());
    const bool makesGridHelper = MORROW_OVERRIDE(report, details, D, createResultSetViewControllerHelper,
                                                 std::shared_ptr<MorrowResultSetViewControllerHelper>());
    // A document store is offered no import into tables.
    const bool documents = dbc->isDocumentStore();
    // For a document store the && stops before the macro runs, so no line is added and
    // makesImporter stays false.
    const bool makesImporter = !documents && MORROW_OVERRIDE(report, details, D, createDatabaseImportHelper,
                                                             std::shared_ptr<QBDatabaseImportHelper>());
    const bool makesQueries = MORROW_OVERRIDE(report, details, D, queryLoader, std::shared_ptr<QBSystemDatabaseQueryHelper>());
    const bool makesCompletion = MORROW_OVERRIDE(report, details, D, sharedAutocompleteHelper,
                                                 std::shared_ptr<QBAutocompleteHelper>() const);
    MORROW_OVERRIDE(report, details, D, isEqualToDatabaseConnectionDetails, bool(const MorrowDBC&) const);
    MORROW_OVERRIDE(report, details, D, sqlKeywords, QStringList() const);
    MORROW_OVERRIDE(report, details, D, sqlFunctions, QStringList() const);
    MORROW_OVERRIDE(report, details, D, functionsAndKeywords, QStringList() const);
    MORROW_OVERRIDE(report, details, D, copyWithZone, std::shared_ptr<MorrowDBC>() const);

    if (makesClient) {
        // The shared pointer keeps the client alive while the check works on the raw pointer. A
        // factory that is overridden but returns null adds no line; the checks of its product are
        // skipped.
        if (const std::shared_ptr<MorrowDatabaseClient> client = dbc->createNewClient())
            overrideCheckClient(report, client.get(), !documents);
    }
    // The class is asked for only when the details override the operation. Its dbcClass is the
    // same callable that missingOverridesOfRegisteredConnections uses to make details.
    if (namesSavedClass && !dbc->recentConnectionClass().dbcClass)
        report.lines.append(QStringLiteral("%1 names a saved-connection class that makes no details").arg(QBClassName(typeid(*details))));
    if (makesGridHelper) {
        if (const auto helper = dbc->createResultSetViewControllerHelper())
            overrideCheckGridHelper(report, helper.get());
    }
    if (makesEditRow) {
        if (const auto helper = dbc->createEditRowHelper())
            overrideCheckEditRow(report, helper.get());
    }
    if (makesImporter) {
        if (const auto helper = dbc->createDatabaseImportHelper())
            overrideCheckImport(report, helper.get());
    }
    if (makesQueries) {
        // A helper over no resource answers no title and stops when asked for one.
        const auto queries = dbc->queryLoader();
        // A helper that does have a resource path may leave queryByTitle to the base and gets no
        // line for it.
        if (queries && queries->resourcePath().isEmpty())
            MORROW_OVERRIDE(report, queries.get(), QBSystemDatabaseQueryHelper, queryByTitle,
                            std::optional<QString>(const QString&, QBError*) const);
    }
    if (makesCompletion) {
        if (const auto helper = dbc->sharedAutocompleteHelper()) {
            // These names are typed by hand since the macro cannot name protected members. They
            // must match the base's spelling, "loadForignKeys" included, or the prefix test would
            // not match and a missing override would go unreported.
            report.check(helper.get(), OverrideCheckAutocomplete::loadForeignKeys(), "loadForignKeys");
            report.check(helper.get(), OverrideCheckAutocomplete::userFunctions(), "userFunctionsForDatabaseConnectionDetails");
        }
    }

    using namespace QBSharedDBCOperations;
    // The operation is optional: when none is registered for the details' class, the tree check is
    // passed over without a line.
    if (const auto makeRoot = dbc->classOperation(createRootDatabaseTreeNode)) {
        const std::shared_ptr<QBDatabaseTreeEntry> root = makeRoot(*dbc);
        // The cast gives null both for no root and for a root of another type, and neither is
        // checked further.
        if (auto* server = dynamic_cast<MorrowDatabaseTreeEntryServerRoot*>(root.get())) {
            using Root = MorrowDatabaseTreeEntryServerRoot;
            MORROW_OVERRIDE(report, server, Root, allDatabaseNames, QStringList() const);
        }
    }
    if (const auto makeDesigner = dbc->classOperation(createTableDesignerViewController)) {
        // The unique_ptr owns the designer, which is destroyed at the end of this block after its
        // checks.
        const std::unique_ptr<QBTableDesignerViewController> designer(makeDesigner(*dbc));
        if (designer)
            overrideCheckDesigner(report, designer.get());
    }
    return report.lines;
}

QStringList missingOverridesOfRegisteredConnections()
{
    QStringList lines;
    for (const auto& registration : MorrowRegistrationHelper::sharedInstance().getRegisteredConnections()) {
        // A null registration becomes nullopt here, so it is skipped together with the types that
        // have no name.
        const std::optional<QString> type = registration ? registration->connectionType() : std::nullopt;
        if (!type || type->isEmpty())
            continue;
        const MorrowRecentConnectionClass savedClass = registration->recentConnectionClass();
        // An empty dbcClass and one that returns null both end in the line below, so
        // missingOverrides is not reached with null from here.
        const std::shared_ptr<MorrowDBC> details = savedClass.dbcClass ? savedClass.dbcClass() : nullptr;
        if (!details) {
            lines.append(QStringLiteral("%1: its saved connections make no details").arg(*type));
            continue;
        }
        // A line then reads like "<type>: <class> leaves MorrowDBC::sqlKeywords to the base".
        for (const QString& line : missingOverrides(details))
            lines.append(QStringLiteral("%1: %2").arg(*type, line));
    }
    return lines;
}

} // namespace MorrowOverrideCheck
