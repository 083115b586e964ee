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

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>

#include <mutex>

void registerStandardTreeEntryClasses(const std::function<void(const QString&, QBDatabaseTreeEntry::Factory)>& add)
{
    add(QStringLiteral("MorrowDatabaseTreeEntryServerRoot"),
        [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryServerRoot>(); });
    add(QStringLiteral("MorrowDatabaseTreeEntryTable"), [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryTable>(); });
    add(QStringLiteral("MorrowDatabaseTreeEntryColumn"), [] { return QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryColumn>(); });
    add(QStringLiteral("QBDatabaseTreeEntryErrorDetails"),
        [] { return QBDatabaseTreeEntry::create<QBDatabaseTreeEntryErrorDetails>(); });
}

namespace {

std::mutex& resolverMutex()
{
    static std::mutex mutex;
    return mutex;
}

MorrowDatabaseTreeEntryServerRoot::RecentConnectionResolver& resolver()
{
    static MorrowDatabaseTreeEntryServerRoot::RecentConnectionResolver resolver;
    return resolver;
}

// The select of a table from the connector's catalogue query
// "DatabaseTree_SelectFromTable" ({TABLE_PATH}, {ROW_LIMIT}), else a plain
// SELECT * of the escaped path: a connector needs no select loader of its
// own to open a table.
std::shared_ptr<QBQueryLoader> catalogSelectLoader(MorrowDBC& dbc, const QStringList& path, quint64 limit)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc.escaper();
    if (!escaper || path.isEmpty())
        return nullptr;
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc.queryLoader();
    const QString title = QStringLiteral("DatabaseTree_SelectFromTable");
    const std::optional<QString> text = queries && queries->hasQueryByTitle(title)
        ? queries->queryByTitle(title)
        : std::optional<QString>(QStringLiteral("SELECT * FROM {TABLE_PATH}"));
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

std::function<Qt::KeyboardModifiers()>& modifiersProvider()
{
    static std::function<Qt::KeyboardModifiers()> provider = [] { return QGuiApplication::queryKeyboardModifiers(); };
    return provider;
}

// Sends an action to the entry's context helper, else along the responder chain.
void sendToHelper(QObject* helper, const char* action, const QVariant& sender)
{
    if (helper && QMetaObject::invokeMethod(helper, action, Q_ARG(QVariant, sender)))
        return;
    QBResponderChain::sendAction(action, sender);
}

} // namespace

MorrowDatabaseTreeEntryServerRoot::MorrowDatabaseTreeEntryServerRoot() = default;
MorrowDatabaseTreeEntryServerRoot::~MorrowDatabaseTreeEntryServerRoot() = default;

QMenu* MorrowDatabaseTreeEntryServerRoot::serverMenu(QWidget* parent, const ServerMenuItems& items)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (items.newQuery) {
        made->addAction(newQueryMenuItem(made));
        made->addSeparator();
    }
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    made->addAction(closeConnectionsMenuItem(made));
    made->addSeparator();
    if (items.createDatabase && !QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("Create database..."), "openCreateDatabaseDialog",
                                     QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    if (items.extra)
        items.extra(made);
    if (items.refresh)
        made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QString MorrowDatabaseTreeEntryServerRoot::connectionHasChangedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".connectionHasChanged");
}

void MorrowDatabaseTreeEntryServerRoot::setRecentConnectionResolver(RecentConnectionResolver value)
{
    std::lock_guard lock(resolverMutex());
    resolver() = std::move(value);
}

std::shared_ptr<MorrowDBC> MorrowDatabaseTreeEntryServerRoot::resolveRecentConnection(const QString& connectionId)
{
    RecentConnectionResolver found;
    {
        std::lock_guard lock(resolverMutex());
        found = resolver();
    }
    return found ? found(connectionId) : MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(connectionId);
}

std::shared_ptr<QBDatabaseTreeSearchScope> MorrowDatabaseTreeEntryServerRoot::searchScope()
{
    if (!m_connectionSearchScope) {
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        const QBDatabaseTreeEntryPointer up = parent();
        m_connectionSearchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, up ? up->searchScope() : nullptr, true,
            [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->connectionId() : QString()) == connectionId;
            });
    }
    return m_connectionSearchScope;
}

void MorrowDatabaseTreeEntryServerRoot::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

void MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    setCanRefresh(true);
}

QStringList MorrowDatabaseTreeEntryServerRoot::allDatabaseNames() const
{
    QBRaiseMustBeOverridden(className(), QStringLiteral("allDatabaseNames"));
}

QVariantMap MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("allDatabaseNames"), allDatabaseNames());
    return dictionary;
}

void MorrowDatabaseTreeEntryServerRoot::customInitNotifications()
{
    // The walk changes children, which live on the main thread: it moves
    // there, holding the root weakly.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    for (const QString& name : {MorrowDatabaseNotificationHelper::objectAddedNotificationName(),
                                MorrowDatabaseNotificationHelper::objectRemovedNotificationName(),
                                MorrowDatabaseNotificationHelper::objectAlteredNotificationName()}) {
        m_observations.emplace_back(center, center.addObserver(name, [weakSelf](const QBNotification& notification) {
            fc_executeOnMainThread([weakSelf, notification] {
                if (const QBDatabaseTreeEntryPointer self = weakSelf.lock())
                    self->recursivlyProcessNotification(notification);
            });
        }));
    }
    m_observations.emplace_back(center, center.addObserver(connectionHasChangedNotificationName(),
                                                           [weakSelf](const QBNotification& notification) {
        fc_executeOnMainThread([weakSelf, notification] {
            if (auto self = std::static_pointer_cast<MorrowDatabaseTreeEntryServerRoot>(weakSelf.lock()))
                self->onDatabaseConnectionHasBeenModified(notification);
        });
    }));
}

void MorrowDatabaseTreeEntryServerRoot::onDatabaseConnectionHasBeenModified(const QBNotification& notification)
{
    const QString changed = notification.object.toString();
    if (!dbc() || changed != dbc()->connectionId())
        return;
    const std::shared_ptr<MorrowDBC> fresh = resolveRecentConnection(changed);
    if (!fresh)
        return;
    // A password typed this run and not kept stays with the connection while
    // it goes to the same server, account and authentication; with none (or
    // one typed for another server) the entries wait for its prompt instead
    // of failing without it.
    if (fresh->password().isEmpty()) {
        const SQLRecentConnectionPointer saved = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(changed);
        if (saved && QBPasswordRequiredWindowController::asksForPassword(*saved)) {
            const QString typed = fresh->passwordAudience() == dbc()->passwordAudience() ? dbc()->password() : QString();
            fresh->setPassword(typed);
            if (typed.isEmpty()) {
                setDbc(fresh);
                if (const auto outline = delegate())
                    outline->databaseTreeConnectionAwaitsPassword(changed);
                return;
            }
        }
    }
    setDbc(fresh);
    loadEntriesAsync(true);
}

void MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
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
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    return dictionary;
}

void MorrowDatabaseTreeEntryTable::setModifiersProvider(std::function<Qt::KeyboardModifiers()> provider)
{
    modifiersProvider() = provider ? std::move(provider) : [] { return QGuiApplication::queryKeyboardModifiers(); };
}

std::shared_ptr<QBQueryLoader> MorrowDatabaseTreeEntryTable::queryLoaderForSelectFromTree()
{
    const bool alt = modifiersProvider()().testFlag(Qt::AltModifier);
    if (!dbc())
        return nullptr;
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
    loader->setQueryTitle(path.join(u'.'));
    if (alt) {
        auto formatted = std::make_shared<MorrowDatabaseTreeQueryLoader>(loader, dbc());
        formatted->setQueryTitle(loader->queryTitle());
        formatted->setRowLimit(loader->rowLimit());
        return formatted;
    }
    return loader;
}

std::shared_ptr<QBQueryLoader> MorrowDatabaseTreeEntryTable::defaultActionQueryLoader()
{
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
    if (std::shared_ptr<QBQueryLoader> loader = defaultActionQueryLoader())
        sendToHelper(contextHelper(), "addAndExecuteQueryTabWithQueryLoader", QVariant::fromValue(loader));
}

QAction* MorrowDatabaseTreeEntryTable::menuItemForRunCustomDefaultQuery(QObject* parent)
{
    const QStringList path = m_tablePath.value_or(QStringList());
    const std::optional<QString> stored = dbc() ? SQLDefaultQueryActionHelper::queryForObject(path, *dbc()) : std::nullopt;
    if (stored && !stored->isEmpty()) {
        return makeMenuItem(QStringLiteral("Run default query"), &QBDatabaseTreeContextHelper::onRunDefaultQueryMenuItem,
                            QVariant::fromValue(std::shared_ptr<QBQueryLoader>(std::make_shared<MorrowStaticQueryLoader>(*stored))),
                            parent);
    }
    // Nothing to run until a default query is set.
    QAction* item = makeMenuItem(QStringLiteral("Run default query"), "onRunDefaultQueryMenuItem", QVariant(), parent, false);
    item->setEnabled(false);
    return item;
}

QAction* MorrowDatabaseTreeEntryTable::menuItemForSetDefaultQuery(QObject* parent)
{
    return makeMenuItem(QStringLiteral("Set default query..."), &QBDatabaseTreeContextHelper::onSetDefaultQueryMenuItem,
                        QVariant::fromValue(shared_from_this()), parent);
}

void MorrowDatabaseTreeEntryTable::copyToClipboard()
{
    QApplication::clipboard()->setText(displayName());
}

void MorrowDatabaseTreeEntryTable::tableRenamed(const QString&)
{
    QBRaiseMustBeOverridden(className(), QStringLiteral("tableRenamed:"));
}

void MorrowDatabaseTreeEntryTable::recursivlyProcessNotification(const QBNotification& notification)
{
    if (notification.name == MorrowDatabaseNotificationHelper::objectAlteredNotificationName())
        onObjectWasAlteredNotification(notification);
    QBDatabaseTreeEntry::recursivlyProcessNotification(notification);
}

void MorrowDatabaseTreeEntryTable::onObjectWasAlteredNotification(const QBNotification& notification)
{
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    if (!object || !object->dbc() || !dbc() || !object->dbc()->isEqualToDatabaseConnectionDetails(*dbc()))
        return;
    if (QBIsStringArrayEqual(object->objectPath(), m_tablePath))
        loadEntriesAsync(true);
}

void MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_columnName = dictionary.value(QStringLiteral("columnName"), QStringLiteral("")).toString();
}

QVariantMap MorrowDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("columnName"), m_columnName.isNull() ? QStringLiteral("") : m_columnName);
    return dictionary;
}

void MorrowDatabaseTreeEntryColumn::copyToClipboard()
{
    QApplication::clipboard()->setText(displayName());
}

QIcon QBDatabaseTreeEntryErrorDetails::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Error"));
}

bool QBDatabaseTreeEntryErrorDetails::prepareCell(QVariantMap* cell)
{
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
    if (!description.isEmpty())
        m_errorDetails = QBError::withDescription(QStringLiteral("QBDatabaseTreeEntryErrorDetails"), 0, description);
}

QVariantMap QBDatabaseTreeEntryErrorDetails::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_errorDetails && !m_errorDetails->localizedDescription().isEmpty())
        dictionary.insert(QStringLiteral("errorDescription"), m_errorDetails->localizedDescription());
    return dictionary;
}

void QBDatabaseTreeEntryErrorDetails::onDoubleClicked()
{
    sendToHelper(contextHelper(), "showErrorDetails", QVariant::fromValue(shared_from_this()));
}

QMenu* QBDatabaseTreeEntryErrorDetails::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QObject::tr("Details"), "showErrorDetails", QVariant::fromValue(shared_from_this()), made, false));
    return made;
}

MorrowDatabaseTreeQueryLoader::MorrowDatabaseTreeQueryLoader(const std::shared_ptr<QBQueryLoader>& queryLoader,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_queryLoader(queryLoader)
{
    if (m_queryLoader)
        setQueryTitle(m_queryLoader->queryTitle());
}

std::optional<QString> MorrowDatabaseTreeQueryLoader::loadQuery(QBError* error)
{
    QBError own;
    std::optional<QString> text = m_queryLoader ? m_queryLoader->loadQuery(&own) : std::nullopt;
    if (own.isNull() && text && !text->isEmpty() && dbc()) {
        auto settings = std::make_shared<MorrowQueryFormatterSettings>();
        settings->dbc = dbc();
        const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
        settings->tabString = preferences.tabString();
        QBTextViewCompletionDelegateHelper helper;
        helper.setDbc(dbc()->copyWithZone());
        settings->keywords = helper.keywords().value_or(QStringList());
        settings->functions = helper.functions().value_or(QStringList());
        settings->tablesAndColumns = helper.allSchemasTablesAndColumnNames().value_or(QStringList());
        settings->keywordAction = preferences.queryFormatterKeywordsAction();
        settings->functionAction = preferences.queryFormatterFunctionsAction();
        settings->tablesAndColumnsAction = preferences.queryFormatterTablesAndColumnsAction();
        text = MorrowQueryFormatter::prettyPrintQuery(*text, settings);
    }
    if (!own.isNull())
        QBSetError(error, own);
    return text;
}
