/*
 * Shows one load failure as a leaf row of the database tree and carries its text through saving
 * and restoring. The error set on the entry is written out as a plain description and rebuilt from
 * that text later. A double click and the menu's Details item both request showErrorDetails with
 * this entry as the payload, so the entry must be owned by a shared pointer when either runs.
 */
#include "QBDatabaseTreeEntryErrorDetails.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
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

QIcon QBDatabaseTreeEntryErrorDetails::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Error"));
}

bool QBDatabaseTreeEntryErrorDetails::prepareCell(QVariantMap* cell)
{
    // The answer is true even when no cell map is passed; the colour is then simply not set.
    if (cell)
        cell->insert(QStringLiteral("textColor"), QColor::fromRgbF(1, 1, 1, 0.99));
    return true;
}

// The description rides along in the saved tree, so a restored error can
// still tell what went wrong.
void QBDatabaseTreeEntryErrorDetails::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QString description = dictionary.value(QStringLiteral("errorDescription")).toString();
    // An empty or absent text leaves m_errorDetails as it was. A restored error has this class's
    // name as its domain and 0 as its code, because the description is all that gets saved.
    if (!description.isEmpty())
        m_errorDetails = QBError::withDescription(QStringLiteral("QBDatabaseTreeEntryErrorDetails"), 0, description);
}

QVariantMap QBDatabaseTreeEntryErrorDetails::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The key is left out when there is no error or its text is empty, which the restoring side
    // takes as no description.
    if (m_errorDetails && !m_errorDetails->localizedDescription().isEmpty())
        dictionary.insert(QStringLiteral("errorDescription"), m_errorDetails->localizedDescription());
    return dictionary;
}

void QBDatabaseTreeEntryErrorDetails::onDoubleClicked()
{
    // This goes to the entry's own context helper, whereas the menu item below is built for the
    // responder chain.
    QBDatabaseTreeMenuRouting::sendToHelper(contextHelper(), "showErrorDetails", QVariant::fromValue(shared_from_this()));
}

QMenu* QBDatabaseTreeEntryErrorDetails::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(
        makeResponderChainMenuItem(QObject::tr("Details"), "showErrorDetails", QVariant::fromValue(shared_from_this()), made, false));
    return made;
}
