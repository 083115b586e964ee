/*
 * Turns a table node of the tree into query loaders, menu items and saved state, all built from
 * its optional path of name parts. The default action prefers the user's stored query and
 * otherwise builds a select: the connection details are asked first, then the catalogue query,
 * then a plain SELECT *. Holding Alt wraps that select in a formatting loader. The path is
 * restored from and written to the tree's dictionary, and it also decides whether an
 * object-altered notification reloads this entry.
 */
#include "MorrowDatabaseTreeEntryTable.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeQueryLoader.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/ConnectionWindow/QBPasswordRequiredWindowController.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>

namespace {

// The select of a table from the connector's catalogue query
// "DatabaseTree_SelectFromTable" ({TABLE_PATH}, {ROW_LIMIT}), else a plain
// SELECT * of the escaped path: a connector needs no select loader of its
// own to open a table.
std::shared_ptr<QBQueryLoader> catalogSelectLoader(MorrowDBC& dbc, const QStringList& path, quint64 limit)
{
    // Escaping is needed to put the path into SQL text, so without an escaper or with an empty
    // path there is no query to build.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    if (!escaper || path.isEmpty())
        return nullptr;
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc.queryLoader();
    const QString title = QStringLiteral("DatabaseTree_SelectFromTable");
    // The plain SELECT * stands in only when the catalogue lacks the title. If the title exists
    // but yields no text, the result is null rather than the fallback.
    const std::optional<QString> text = queries && queries->hasQueryByTitle(title)
        ? queries->queryByTitle(title)
        : std::optional<QString>(QStringLiteral("SELECT * FROM {TABLE_PATH}"));
    // The path goes in as an object path, filled with the connector's escaper, while the limit
    // goes in as a clause, the decimal digits of the number. With limit 1000, a catalogue text
    // ending in "LIMIT {ROW_LIMIT}" ends in "LIMIT 1000".
    const std::optional<QString> query =
        text ? MorrowQueryTemplate::fill(*text,
                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(path)},
                                          {QStringLiteral("ROW_LIMIT"), MorrowQueryTemplateValue::clause(QString::number(limit))}},
                                         *escaper)
             : std::nullopt;
    if (!query)
        return nullptr;
    auto loader = std::make_shared<MorrowStaticQueryLoader>(*query);
    // Only a text that takes the limit reads at most that many rows.
    if (text->contains(QLatin1String("{ROW_LIMIT}")))
        loader->setRowLimit(limit);
    return loader;
}

// Returns a reference to one function-local static, so assigning through it replaces the provider
// for every table entry in the process.
std::function<Qt::KeyboardModifiers()>& modifiersProvider()
{
    static std::function<Qt::KeyboardModifiers()> provider = [] { return QGuiApplication::queryKeyboardModifiers(); };
    return provider;
}

} // namespace

void MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    // A filled "tablePath" wins. Otherwise a lone "tableName" becomes a path of one part, so
    // "orders" gives {"orders"}. With neither, the path is reset so that none is left from an
    // earlier state.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    const QStringList path = dictionary.value(QStringLiteral("tablePath")).toStringList();
    if (!path.isEmpty()) {
        m_tablePath = path;
        return;
    }
    const QString name = dictionary.value(QStringLiteral("tableName")).toString();
    if (!name.isEmpty())
        m_tablePath = QStringList{name};
    else
        m_tablePath.reset();
}

QVariantMap MorrowDatabaseTreeEntryTable::dictionaryRepresentation() const
{
    // Only "tablePath" is added here, and only when a path is set. An entry read through
    // "tableName" is therefore written back with "tablePath".
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    return dictionary;
}

void MorrowDatabaseTreeEntryTable::setModifiersProvider(std::function<Qt::KeyboardModifiers()> provider)
{
    // An empty function restores the live keyboard query, so the stored provider stays callable;
    // calling an empty std::function would throw.
    modifiersProvider() = provider ? std::move(provider) : [] { return QGuiApplication::queryKeyboardModifiers(); };
}

std::shared_ptr<QBQueryLoader> MorrowDatabaseTreeEntryTable::queryLoaderForSelectFromTree()
{
    // The modifiers are read once, when the loader is made. Releasing Alt afterwards changes
    // nothing for this loader.
    const bool alt = modifiersProvider()().testFlag(Qt::AltModifier);
    if (!dbc())
        return nullptr;
    // Details that do not implement the protocol give null here, which leads to the catalogue
    // select below just as a null loader from the protocol does.
    auto* protocol = dynamic_cast<MorrowDBCProtocol*>(dbc().get());
    const QStringList path = m_tablePath.value_or(QStringList());
    constexpr quint64 limit = 1000;
    std::shared_ptr<QBQueryLoader> loader = protocol ? protocol->queryLoaderForSelectFrom(path, alt, limit) : nullptr;
    if (loader)
        loader->setRowLimit(limit);
    else
        loader = catalogSelectLoader(*dbc(), path, limit);
    if (!loader)
        return nullptr;
    // The title is the path joined with dots, {"shop", "orders"} giving "shop.orders". It is set
    // before the wrapping below, which reads it from this loader.
    loader->setQueryTitle(path.join(u'.'));
    if (alt) {
        // The wrapper's constructor takes over the title but not the row limit, so the limit is
        // copied by hand; without that the formatted loader would not carry the limit of the
        // loader it wraps.
        auto formatted = std::make_shared<MorrowDatabaseTreeQueryLoader>(loader, dbc());
        formatted->setQueryTitle(loader->queryTitle());
        formatted->setRowLimit(loader->rowLimit());
        return formatted;
    }
    return loader;
}

std::shared_ptr<QBQueryLoader> MorrowDatabaseTreeEntryTable::defaultActionQueryLoader()
{
    // Without connection details no stored query is looked up, and the select made below is null
    // as well. An empty stored query counts as none set.
    const QStringList path = m_tablePath.value_or(QStringList());
    const std::optional<QString> stored = dbc() ? SQLDefaultQueryActionHelper::queryForObject(path, *dbc()) : std::nullopt;
    if (stored && !stored->isEmpty()) {
        auto loader = std::make_shared<MorrowStaticQueryLoader>(
            QStringLiteral("-- Custom query set via 'Set default query' context menu item.\n\n%1").arg(*stored));
        loader->setQueryTitle(path.join(u'.'));
        return loader;
    }
    return queryLoaderForSelectFromTree();
}

void MorrowDatabaseTreeEntryTable::runDefaultAction()
{
    // A null loader ends the action silently, and no tab is requested.
    if (std::shared_ptr<QBQueryLoader> loader = defaultActionQueryLoader())
        QBDatabaseTreeMenuRouting::sendToHelper(contextHelper(), "addAndExecuteQueryTabWithQueryLoader", QVariant::fromValue(loader));
}

QAction* MorrowDatabaseTreeEntryTable::menuItemForRunCustomDefaultQuery(QObject* parent)
{
    // The lookup happens when the item is built, and the item carries the text found then. That
    // text is the stored query alone, without the leading SQL comment that
    // defaultActionQueryLoader puts before it.
    const QStringList path = m_tablePath.value_or(QStringList());
    const std::optional<QString> stored = dbc() ? SQLDefaultQueryActionHelper::queryForObject(path, *dbc()) : std::nullopt;
    if (stored && !stored->isEmpty()) {
        return makeMenuItem(QStringLiteral("Run default query"), &QBDatabaseTreeContextHelper::onRunDefaultQueryMenuItem,
                            QVariant::fromValue(std::shared_ptr<QBQueryLoader>(std::make_shared<MorrowStaticQueryLoader>(*stored))),
                            parent);
    }
    // Nothing to run until a default query is set.
    QAction* item = makeResponderChainMenuItem(QStringLiteral("Run default query"), "onRunDefaultQueryMenuItem", QVariant(), parent, false);
    item->setEnabled(false);
    return item;
}

QAction* MorrowDatabaseTreeEntryTable::menuItemForSetDefaultQuery(QObject* parent)
{
    // The item's value is a shared pointer to this entry, so the entry must already be owned by a
    // shared_ptr when the menu is built.
    return makeMenuItem(QStringLiteral("Set default query..."), &QBDatabaseTreeContextHelper::onSetDefaultQueryMenuItem,
                        QVariant::fromValue(shared_from_this()), parent);
}

void MorrowDatabaseTreeEntryTable::copyToClipboard()
{
    // Copies the display name, not the dotted path.
    QApplication::clipboard()->setText(displayName());
}

void MorrowDatabaseTreeEntryTable::tableRenamed(const QString&)
{
    QBRaiseMustBeOverridden(className(), QStringLiteral("tableRenamed:"));
}

void MorrowDatabaseTreeEntryTable::recursivlyProcessNotification(const QBNotification& notification)
{
    // The table's own check comes first, and the base then gets every notification, whether or not
    // it matched here.
    if (notification.name == MorrowDatabaseNotificationHelper::objectAlteredNotificationName())
        onObjectWasAlteredNotification(notification);
    QBDatabaseTreeEntry::recursivlyProcessNotification(notification);
}

void MorrowDatabaseTreeEntryTable::onObjectWasAlteredNotification(const QBNotification& notification)
{
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    // The connection is compared before the path, since the same path can exist on another server.
    // The null checks must precede the comparison because both details are dereferenced in it.
    if (!object || !object->dbc() || !dbc() || !object->dbc()->isEqualToDatabaseConnectionDetails(*dbc()))
        return;
    // An entry without a path holds no value here, unlike one with an empty list.
    if (QBIsStringArrayEqual(object->objectPath(), m_tablePath))
        loadEntriesAsync(true);
}
