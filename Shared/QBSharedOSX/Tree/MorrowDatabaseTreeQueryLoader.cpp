/*
 * Loads the SQL of a wrapped loader and pretty-prints it with the user's formatter preferences and
 * the names known for the connection. Formatting happens on each loadQuery call, after the wrapped
 * loader has succeeded. A failed load, an empty text or missing connection details skip it, and
 * the wrapped loader's text is then returned as it came.
 */
#include "MorrowDatabaseTreeQueryLoader.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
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

MorrowDatabaseTreeQueryLoader::MorrowDatabaseTreeQueryLoader(const std::shared_ptr<QBQueryLoader>& queryLoader,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_queryLoader(queryLoader)
{
    // A null loader is accepted: the title is then left alone and loadQuery returns no text.
    if (m_queryLoader)
        setQueryTitle(m_queryLoader->queryTitle());
}

std::optional<QString> MorrowDatabaseTreeQueryLoader::loadQuery(QBError* error)
{
    // Errors are collected locally because the caller may pass null for error, yet the outcome
    // must be known before deciding to format.
    QBError own;
    std::optional<QString> text = m_queryLoader ? m_queryLoader->loadQuery(&own) : std::nullopt;
    if (own.isNull() && text && !text->isEmpty() && dbc()) {
        auto settings = std::make_shared<MorrowQueryFormatterSettings>();
        settings->dbc = dbc();
        const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
        settings->tabString = preferences.tabString();
        QBTextViewCompletionDelegateHelper helper;
        // The completion helper works on a copy of the details instead of the object this loader
        // holds.
        helper.setDbc(dbc()->copyWithZone());
        // A name list the helper cannot give becomes an empty list, so a missing list does not
        // stop the formatting.
        settings->keywords = helper.keywords().value_or(QStringList());
        settings->functions = helper.functions().value_or(QStringList());
        settings->tablesAndColumns = helper.allSchemasTablesAndColumnNames().value_or(QStringList());
        settings->keywordAction = preferences.queryFormatterKeywordsAction();
        settings->functionAction = preferences.queryFormatterFunctionsAction();
        settings->tablesAndColumnsAction = preferences.queryFormatterTablesAndColumnsAction();
        text = MorrowQueryFormatter::prettyPrintQuery(*text, settings);
    }
    // The caller's error is written only on failure, so a successful load leaves its earlier
    // content as it was.
    if (!own.isNull())
        QBSetError(error, own);
    return text;
}
