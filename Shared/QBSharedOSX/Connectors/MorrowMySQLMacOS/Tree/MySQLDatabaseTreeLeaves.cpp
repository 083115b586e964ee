#include "Tree/MySQLDatabaseTreeLeaves.h"

#include <MorrowMySQLCore/Scripts/MySQLScriptObjectQueryLoaders.h>
#include <MorrowMySQLCore/Users/MySQLUserHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QAction>
#include <QMenu>

namespace {

// A routine's script in a new tab, not run.
void openRoutineScript(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader)
{
    if (QObject* helper = entry.contextHelper())
        QMetaObject::invokeMethod(helper, "addQueryTabWithQueryLoader", Q_ARG(QVariant, QVariant::fromValue(loader)));
}

} // namespace

// Stored procedures.

std::shared_ptr<MySQLDatabaseTreeEntryStoredProcedure> MySQLDatabaseTreeEntryStoredProcedure::create(const QString& displayName,
                                                                                                     const QString& procedureName)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryStoredProcedure>();
    entry->setDisplayName(displayName);
    entry->m_procedureName = procedureName;
    return entry;
}

QIcon MySQLDatabaseTreeEntryStoredProcedure::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
}

void MySQLDatabaseTreeEntryStoredProcedure::cmdDown()
{
    openRoutineScript(*this, std::make_shared<MySQLAlterStoredProcedureQueryLoader>(displayName(), dbc()));
}

QMenu* MySQLDatabaseTreeEntryStoredProcedure::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                     made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                         std::make_shared<MySQLAlterStoredProcedureQueryLoader>(displayName(), dbc()))),
                                     made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop procedure..."), "confirmDropProcedure", QVariant::fromValue(shared_from_this()),
                                     made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryStoredProcedure::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    m_procedureName = dictionary.value(QStringLiteral("procedureName")).toString();
}

QVariantMap MySQLDatabaseTreeEntryStoredProcedure::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("procedureName"), QBDatabaseTreeLoading::orEmpty(m_procedureName));
    return dictionary;
}

// Functions.

std::shared_ptr<MySQLDatabaseTreeEntryFunction> MySQLDatabaseTreeEntryFunction::create(const QString& displayName,
                                                                                       const QString& functionName)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryFunction>();
    entry->setDisplayName(displayName);
    entry->m_functionName = functionName;
    return entry;
}

QIcon MySQLDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

void MySQLDatabaseTreeEntryFunction::cmdDown()
{
    openRoutineScript(*this, std::make_shared<MySQLAlterFunctionQueryLoader>(displayName(), dbc()));
}

QMenu* MySQLDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Test"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New function"), "addQueryTab",
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addAction(makeMenuItem(QStringLiteral("Modify"), "addQueryTabWithQueryLoader",
                                     QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                         std::make_shared<MySQLAlterFunctionQueryLoader>(displayName(), dbc()))),
                                     made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Drop function"), "confirmDropFunction", QVariant::fromValue(shared_from_this()), made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    m_functionName = dictionary.value(QStringLiteral("functionName")).toString();
}

QVariantMap MySQLDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionName"), QBDatabaseTreeLoading::orEmpty(m_functionName));
    return dictionary;
}

// Triggers.

std::shared_ptr<MySQLTreeEntryTriggerIndex> MySQLTreeEntryTriggerIndex::create(const QString& triggerName, const QStringList& tablePath)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLTreeEntryTriggerIndex>();
    entry->m_triggerName = triggerName;
    entry->m_tablePath = tablePath;
    return entry;
}

QIcon MySQLTreeEntryTriggerIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* MySQLTreeEntryTriggerIndex::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    const QStringList path = m_tablePath.value_or(QStringList());
    submenu->addMenu(createScriptToOptionsMenu(QObject::tr("CREATE to"), QStringLiteral("CREATE %1").arg(displayName()),
                                               std::make_shared<MySQLScriptCreateTriggerQueryLoader>(displayName(), path, dbc()), submenu));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc()))
        submenu->addMenu(createScriptToOptionsMenu(QObject::tr("DROP to"), QStringLiteral("DROP %1").arg(displayName()),
                                                   std::make_shared<MySQLScriptDropTriggerQueryLoader>(displayName(), path, dbc()),
                                                   submenu));
    return submenu;
}

QMenu* MySQLTreeEntryTriggerIndex::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Drop trigger"), "confirmDropTrigger", QVariant::fromValue(shared_from_this()), made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MySQLTreeEntryTriggerIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    if (dictionary.contains(QStringLiteral("tablePath")))
        m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    m_triggerName = dictionary.value(QStringLiteral("triggerName")).toString();
}

QVariantMap MySQLTreeEntryTriggerIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    dictionary.insert(QStringLiteral("triggerName"), QBDatabaseTreeLoading::orEmpty(m_triggerName));
    return dictionary;
}

// Accounts.

std::shared_ptr<MySQLDatabaseTreeEntryUser> MySQLDatabaseTreeEntryUser::create(const QString& username, const QString& host)
{
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryUser>();
    entry->m_username = username;
    entry->m_host = host;
    return entry;
}

QIcon MySQLDatabaseTreeEntryUser::image() const
{
    return databaseTreeImageNamed(m_username.compare(QStringLiteral("sa"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DatabaseTree-SuperUser")
                                                                                                    : QStringLiteral("DatabaseTree-User"));
}

QMenu* MySQLDatabaseTreeEntryUser::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        auto preview = std::make_shared<MorrowPreviewQueryModel>(
            QStringLiteral("Drop user"),
            QStringLiteral("Are you sure that you would like to drop the user `%1`@`%2`?'").arg(m_username, m_host),
            QStringLiteral("Drop user"), QStringLiteral("Dropping user"), QStringLiteral("Drop user"),
            MySQLUserHelper::queryLoaderForDropUser(m_username, m_host), dbc());
        made->addAction(makeMenuItem(QStringLiteral("Drop user"), "onPreviewQuery", QVariant::fromValue(preview), made));
    }
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryUser::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    m_username = dictionary.value(QStringLiteral("username")).toString();
    m_host = dictionary.value(QStringLiteral("host")).toString();
}

QVariantMap MySQLDatabaseTreeEntryUser::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("username"), QBDatabaseTreeLoading::orEmpty(m_username));
    dictionary.insert(QStringLiteral("host"), QBDatabaseTreeLoading::orEmpty(m_host));
    return dictionary;
}
