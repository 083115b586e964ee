#include "Tree/PostgresDatabaseTreeEntryTrigger.h"

#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterTriggerQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

std::shared_ptr<PostgresDatabaseTreeEntryTrigger> PostgresDatabaseTreeEntryTrigger::create(const QString& triggerName,
                                                                                           const QString& schema,
                                                                                           const QString& tableName,
                                                                                           const std::optional<QStringList>& targetProcedure)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryTrigger>();
    entry->m_triggerName = triggerName;
    entry->m_triggerSchema = schema;
    entry->m_tableName = tableName;
    entry->m_targetProcedure = targetProcedure;
    return entry;
}

QIcon PostgresDatabaseTreeEntryTrigger::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

const std::optional<QBDatabaseTreeEntryList>& PostgresDatabaseTreeEntryTrigger::childTreeEntries() const
{
    if (!m_targetProcedure)
        return m_none;
    if (!m_triggerProcedure) {
        auto* self = const_cast<PostgresDatabaseTreeEntryTrigger*>(this);
        auto function = PostgresDatabaseTreeEntryFunction::create(*m_targetProcedure, QString(), QString(), false, QStringLiteral("f"));
        function->setParent(self->shared_from_this());
        function->setDbc(PostgresDatabaseTree::copyOf(dbc()));
        function->setDelegate(weakDelegate());
        m_triggerProcedure = QBDatabaseTreeEntryList{function};
    }
    return m_triggerProcedure;
}

void PostgresDatabaseTreeEntryTrigger::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::setDbc(dbc);
    if (m_triggerProcedure && !m_triggerProcedure->isEmpty())
        m_triggerProcedure->first()->setDbc(PostgresDatabaseTree::copyOf(dbc));
}

QMenu* PostgresDatabaseTreeEntryTrigger::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    submenu->addMenu(createScriptToOptionsMenu(
        QStringLiteral("ALTER to"), QStringLiteral("ALTER %1").arg(displayName()),
        std::make_shared<PostgresScriptAlterTriggerQueryLoader>(m_triggerName, QStringList{m_triggerSchema, m_tableName},
                                                                PostgresDatabaseTree::postgresDetails(dbc())),
        submenu));
    return submenu;
}

QMenu* PostgresDatabaseTreeEntryTrigger::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryTrigger::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_triggerName = dictionary.value(QStringLiteral("triggerName"), QString(QStringLiteral(""))).toString();
    m_triggerSchema = dictionary.value(QStringLiteral("triggerSchema"), QString(QStringLiteral(""))).toString();
    m_tableName = dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString();
    const QVariant target = dictionary.value(QStringLiteral("targetProcedure"));
    m_targetProcedure.reset();
    if (target.typeId() == QMetaType::QString) {
        if (!target.toString().isEmpty())
            m_targetProcedure = QStringList{m_triggerSchema, target.toString()};
    } else if (target.typeId() == QMetaType::QStringList || target.typeId() == QMetaType::QVariantList) {
        m_targetProcedure = target.toStringList();
    }
}

QVariantMap PostgresDatabaseTreeEntryTrigger::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The function child is made again on request.
    dictionary.remove(QStringLiteral("children"));
    dictionary.insert(QStringLiteral("triggerName"), m_triggerName.isNull() ? QString(QStringLiteral("")) : m_triggerName);
    dictionary.insert(QStringLiteral("triggerSchema"), m_triggerSchema.isNull() ? QString(QStringLiteral("")) : m_triggerSchema);
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    if (m_targetProcedure)
        dictionary.insert(QStringLiteral("targetProcedure"), *m_targetProcedure);
    return dictionary;
}
