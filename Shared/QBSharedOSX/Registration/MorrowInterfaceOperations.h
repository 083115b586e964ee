#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Client/MorrowClassExtensions.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>

class ConnectionWindowController;
class MorrowConnectionRegistrationObjectProtocol;
class MorrowCreateTableWindowController;
class MorrowDBC;
class MorrowTableColumnModel;
class QBDatabaseTreeContextHelper;
class QBDatabaseTreeEntry;
class QBDatabaseTreeViewController;
class QBTableDesignerViewController;
class QBWindowController;
class SQLDatabaseItem;

// The interface operations a connector's interface library registers on its
// connection-details class (MorrowClassExtensions), in one list: the keys
// below take their names from it, and the start-up check walks it.
enum class MorrowInterfaceOperation {
    TreeRoot,
    TreeContextHelper,
    ConnectionWindow,
    CreateTableWindow,
    TableDesignerWindow,
    TableDesignerView,
    PickerEntries,
};

struct MorrowInterfaceOperationInfo {
    MorrowInterfaceOperation operation;
    // The name it is registered and looked up under.
    const char* key;
    // Every connection type must have it; an optional one has a fallback or
    // is only reached through a connector's own entries.
    bool required;
};

inline constexpr std::array<MorrowInterfaceOperationInfo, 7> kMorrowInterfaceOperations{{
    {MorrowInterfaceOperation::TreeRoot, "createRootDatabaseTreeNode", true},
    {MorrowInterfaceOperation::TreeContextHelper, "createDatabaseTreeContextHelper:", true},
    {MorrowInterfaceOperation::ConnectionWindow, "createConnectionWindowController", true},
    {MorrowInterfaceOperation::CreateTableWindow, "createTableWindowController:", true},
    {MorrowInterfaceOperation::TableDesignerWindow, "createTableDesignerWindowController", true},
    {MorrowInterfaceOperation::TableDesignerView, "createTableDesignerViewController", false},
    {MorrowInterfaceOperation::PickerEntries, "populatePickerWithRootEntries:", false},
}};

constexpr const char* morrowInterfaceOperationKey(MorrowInterfaceOperation operation)
{
    return kMorrowInterfaceOperations[std::size_t(operation)].key;
}

// The typed keys, one per entry of the list.
namespace QBSharedDBCOperations {
// The root entry of the details' tree.
inline constexpr MorrowClassOperation<std::shared_ptr<QBDatabaseTreeEntry>(MorrowDBC&)> createRootDatabaseTreeNode{
    morrowInterfaceOperationKey(MorrowInterfaceOperation::TreeRoot)};
// The context helper of the tree panel; the panel owns it.
inline constexpr MorrowClassOperation<QBDatabaseTreeContextHelper*(MorrowDBC&, QBDatabaseTreeViewController*)>
    createDatabaseTreeContextHelper{morrowInterfaceOperationKey(MorrowInterfaceOperation::TreeContextHelper)};
// The connection-editing window for the details.
inline constexpr MorrowClassOperation<ConnectionWindowController*(MorrowDBC&)> createConnectionWindowController{
    morrowInterfaceOperationKey(MorrowInterfaceOperation::ConnectionWindow)};
// A new create-table window with the given default columns and a copy of the details.
inline constexpr MorrowClassOperation<MorrowCreateTableWindowController*(
    MorrowDBC&, const QList<std::shared_ptr<MorrowTableColumnModel>>&)>
    createTableWindowController{morrowInterfaceOperationKey(MorrowInterfaceOperation::CreateTableWindow)};
// The designer window for a table (new or existing) with the connector's own
// parameters; it ends with code 1 once the change was applied. The caller owns it.
inline constexpr MorrowClassOperation<QBWindowController*(MorrowDBC&, const QStringList& table, bool isNewTable,
                                                          const QVariantMap& parameters)>
    createTableDesignerWindowController{morrowInterfaceOperationKey(MorrowInterfaceOperation::TableDesignerWindow)};
// The table designer tab for the details; the caller owns it.
inline constexpr MorrowClassOperation<QBTableDesignerViewController*(MorrowDBC&)> createTableDesignerViewController{
    morrowInterfaceOperationKey(MorrowInterfaceOperation::TableDesignerView)};
// Appends the connector's groups to the database picker.
inline constexpr MorrowClassOperation<void(MorrowDBC&, QList<std::shared_ptr<SQLDatabaseItem>>&)>
    populatePickerWithRootEntries{morrowInterfaceOperationKey(MorrowInterfaceOperation::PickerEntries)};
} // namespace QBSharedDBCOperations

// The typed keys in the list's order, for code that handles every operation
// (MorrowDBCInterfaceFactories); checked against the list below.
inline constexpr auto kMorrowInterfaceOperationKeys = std::make_tuple(
    QBSharedDBCOperations::createRootDatabaseTreeNode, QBSharedDBCOperations::createDatabaseTreeContextHelper,
    QBSharedDBCOperations::createConnectionWindowController, QBSharedDBCOperations::createTableWindowController,
    QBSharedDBCOperations::createTableDesignerWindowController, QBSharedDBCOperations::createTableDesignerViewController,
    QBSharedDBCOperations::populatePickerWithRootEntries);

template <std::size_t... Index>
constexpr bool morrowInterfaceKeysFollowTheList(std::index_sequence<Index...>)
{
    return ((std::get<Index>(kMorrowInterfaceOperationKeys).name == kMorrowInterfaceOperations[Index].key) && ...);
}
static_assert(std::tuple_size_v<std::remove_const_t<decltype(kMorrowInterfaceOperationKeys)>> == kMorrowInterfaceOperations.size());
static_assert(morrowInterfaceKeysFollowTheList(std::make_index_sequence<kMorrowInterfaceOperations.size()>()),
              "the typed keys stand in the order of kMorrowInterfaceOperations");

// The start-up check: every registered connection type has the required
// operations, each under its key's signature.
namespace MorrowInterfaceOperations {
// The problems of one details class, each naming the connection type, the
// details class and the key; empty when all is well.
QBSHARED_EXPORT QStringList problemsOfDetails(const MorrowDBC& dbc, const QString& connectionType);
// The problems of every registered connection type that has a type name
// (separators have none). A type whose saved-connection class makes no
// details is a problem too.
QBSHARED_EXPORT QStringList problemsOfRegistrations(
    const QList<std::shared_ptr<MorrowConnectionRegistrationObjectProtocol>>& registrations);
} // namespace MorrowInterfaceOperations
