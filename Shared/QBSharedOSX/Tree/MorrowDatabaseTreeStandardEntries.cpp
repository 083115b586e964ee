/*
 * Hands the tree entry classes shared by the connectors to a caller-supplied function, each as a
 * class name paired with a factory. It keeps no registry of its own: what becomes of the pairs is
 * up to the function passed in.
 */
#include "MorrowDatabaseTreeStandardEntries.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntryErrorDetails.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>

#include <mutex>

// Calls add synchronously, once per class, so add must not be an empty function, and it may refer
// to the caller's locals.
void registerStandardTreeEntryClasses(const std::function<void(const QString&, QBDatabaseTreeEntry::Factory)>& add)
{
    // The name is the same text the class returns from className(), for the server root as for the
    // table. The two must stay equal for a name taken from an entry to find its factory.
    add(QStringLiteral("MorrowDatabaseTreeEntryServerRoot"),
        [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryServerRoot>(); });
    add(QStringLiteral("MorrowDatabaseTreeEntryTable"), [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryTable>(); });
    add(QStringLiteral("MorrowDatabaseTreeEntryColumn"), [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryColumn>(); });
    // Like the others, this factory captures nothing and makes a new entry on each call, so it can
    // be stored and called later.
    add(QStringLiteral("QBDatabaseTreeEntryErrorDetails"),
        [] { return QBDatabaseTreeEntry::create<QBDatabaseTreeEntryErrorDetails>(); });
}

