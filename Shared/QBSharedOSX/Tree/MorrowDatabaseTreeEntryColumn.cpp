/*
 * Stores a column's name beside the base entry's data and carries it through saving and restoring.
 * Both directions let the base class do its part first and then handle the one key "columnName",
 * which has to be spelled the same in both.
 */
#include "MorrowDatabaseTreeEntryColumn.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>

void MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without the key gives an empty name, so a state stored without it can still be
    // read.
    m_columnName = dictionary.value(QStringLiteral("columnName"), QStringLiteral("")).toString();
}

QVariantMap MorrowDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // A null name is written as an empty string, so the stored value is a real string. After a
    // round trip a null name therefore comes back empty but not null; test it with isEmpty, not
    // isNull.
    dictionary.insert(QStringLiteral("columnName"), m_columnName.isNull() ? QStringLiteral("") : m_columnName);
    return dictionary;
}

void MorrowDatabaseTreeEntryColumn::copyToClipboard()
{
    // Copies the text shown in the tree, which is held apart from the column name and may differ
    // from it.
    QApplication::clipboard()->setText(displayName());
}
