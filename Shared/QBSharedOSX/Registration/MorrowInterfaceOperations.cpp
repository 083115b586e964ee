/*
 * Checks that the connection types offer the interface operations the program expects and returns
 * the problems as text, without logging or stopping anything itself. problemsOfRegistrations makes
 * a details object for each named type and hands it to problemsOfDetails, which looks up every
 * listed operation on the object's class. The two helpers above them turn each lookup into one of
 * three results: present, missing, or registered under another signature.
 */
#include "MorrowInterfaceOperations.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObjectProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <typeinfo>

namespace {

// How the details' class (with its bases) has an operation.
struct InterfaceOperationFault {
    // Never set together with mismatch: an operation with the wrong signature does count as
    // registered.
    bool missing = false;
    // Set when it is registered under another signature.
    QString mismatch;
};

// The lookup gives nothing in two cases, and the error tells them apart: a null error means no
// registration was found, a set one carries the description of the mismatch.
template <class Signature>
InterfaceOperationFault interfaceOperationFault(const std::type_info& type, const MorrowClassOperation<Signature>& key)
{
    QBError error;
    if (MorrowClassExtensions::operation(type, key, &error))
        return {};
    if (error.isNull())
        return {true, {}};
    return {false, error.localizedDescription()};
}

// Each typed key has its own C++ type, so a value known at run time cannot index them; the switch
// picks the right template call. A new enumerator needs a case here as well as its entry in the
// list.
InterfaceOperationFault interfaceOperationFault(const std::type_info& type, MorrowInterfaceOperation operation)
{
    using namespace QBSharedDBCOperations;
    switch (operation) {
    case MorrowInterfaceOperation::TreeRoot:
        return interfaceOperationFault(type, createRootDatabaseTreeNode);
    case MorrowInterfaceOperation::TreeContextHelper:
        return interfaceOperationFault(type, createDatabaseTreeContextHelper);
    case MorrowInterfaceOperation::ConnectionWindow:
        return interfaceOperationFault(type, createConnectionWindowController);
    case MorrowInterfaceOperation::CreateTableWindow:
        return interfaceOperationFault(type, createTableWindowController);
    case MorrowInterfaceOperation::TableDesignerWindow:
        return interfaceOperationFault(type, createTableDesignerWindowController);
    case MorrowInterfaceOperation::TableDesignerView:
        return interfaceOperationFault(type, createTableDesignerViewController);
    case MorrowInterfaceOperation::PickerEntries:
        return interfaceOperationFault(type, populatePickerWithRootEntries);
    }
    // Reached by a value without a case, which then counts as missing and is reported if its entry
    // is required.
    return {true, {}};
}

} // namespace

namespace MorrowInterfaceOperations {

QStringList problemsOfDetails(const MorrowDBC& dbc, const QString& connectionType)
{
    QStringList problems;
    // typeid on a reference to a polymorphic object gives the class it really has, so the
    // operations of the concrete connector are checked and not those of MorrowDBC.
    const std::type_info& type = typeid(dbc);
    // The class's own name, without the namespaces or function it is declared in.
    const QString detailsClass = QBClassName(type).section(QStringLiteral("::"), -1);
    for (const MorrowInterfaceOperationInfo& info : kMorrowInterfaceOperations) {
        // An optional operation may be missing, but never registered under another signature.
        const InterfaceOperationFault fault = interfaceOperationFault(type, info.operation);
        const QString head = QStringLiteral("Connection type \"%1\" (%2): the interface operation \"%3\"")
                                 .arg(connectionType, detailsClass, QString::fromLatin1(info.key));
        // A mismatch is reported for optional operations too, while absence matters for required
        // ones alone. A type without "populatePickerWithRootEntries:" adds no line; one without
        // "createRootDatabaseTreeNode" does.
        if (!fault.mismatch.isEmpty())
            problems.append(head + QStringLiteral(" does not match its key: ") + fault.mismatch);
        else if (fault.missing && info.required)
            problems.append(head + QStringLiteral(" is required but not registered."));
    }
    return problems;
}

QStringList problemsOfRegistrations(const QList<std::shared_ptr<MorrowConnectionRegistrationObjectProtocol>>& registrations)
{
    QStringList problems;
    for (const auto& registration : registrations) {
        // A null registration is treated like one without a type name and skipped.
        const std::optional<QString> type = registration ? registration->connectionType() : std::nullopt;
        if (!type || type->isEmpty())
            continue;
        const MorrowRecentConnectionClass savedClass = registration->recentConnectionClass();
        // The details are made just for this check, as their class is what the operations are
        // looked up on. An empty dbcClass leads to the same report as one that returns null.
        const std::shared_ptr<MorrowDBC> details = savedClass.dbcClass ? savedClass.dbcClass() : nullptr;
        if (!details) {
            problems.append(QStringLiteral("Connection type \"%1\" (%2): its saved connections make no connection details.")
                                .arg(*type, savedClass.className));
            // Moves on to the next type, so one broken registration does not hide the problems of
            // the others.
            continue;
        }
        problems.append(problemsOfDetails(*details, *type));
    }
    return problems;
}

} // namespace MorrowInterfaceOperations
