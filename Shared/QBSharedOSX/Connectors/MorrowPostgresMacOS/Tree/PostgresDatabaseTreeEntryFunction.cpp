#include "Tree/PostgresDatabaseTreeEntryFunction.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterFunctionQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

std::shared_ptr<PostgresDatabaseTreeEntryFunction> PostgresDatabaseTreeEntryFunction::create(const QStringList& functionPath,
                                                                                             const QString& oid,
                                                                                             const QString& overload,
                                                                                             bool displaySchema,
                                                                                             const QString& proKind)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryFunction>();
    entry->m_functionPath = functionPath;
    entry->m_oid = oid;
    entry->m_functionOverload = overload;
    entry->m_shouldDisplaySchema = displaySchema;
    entry->m_proKind = proKind;
    return entry;
}

QString PostgresDatabaseTreeEntryFunction::displayName() const
{
    if (m_shouldDisplaySchema)
        return m_functionPath.join(u'.');
    return m_functionPath.isEmpty() ? QBDatabaseTreeEntry::displayName() : m_functionPath.last();
}

QIcon PostgresDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(isProcedure() ? QStringLiteral("DatabaseTree-StoredProcedure") : QStringLiteral("DatabaseTree-Function"));
}

bool PostgresDatabaseTreeEntryFunction::prepareCell(QVariantMap* cell)
{
    if (!cell || cell->value(QStringLiteral("cellIdentifier")).toString() != tableCellIdentifier())
        return false;
    cell->insert(QStringLiteral("columnNameTextField"), displayName());
    QString details = QStringLiteral("(%1)").arg(m_functionOverload.isEmpty() ? QStringLiteral("no overload") : m_functionOverload);
    if (isAggregate())
        details += QStringLiteral(", aggregate");
    cell->insert(QStringLiteral("columnDetailsTextField"), details);
    return true;
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntryFunction::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterFunctionQueryLoader>(m_functionPath, m_functionOverload, m_oid,
                                                                    PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntryFunction::cmdDown()
{
    if (isAggregate())
        return;
    PostgresDatabaseTree::openScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        const bool procedure = isProcedure();
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        if (!isAggregate())
            made->addAction(makeMenuItem(procedure ? QStringLiteral("Alter Procedure") : QStringLiteral("Alter Function"),
                                         &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader, QVariant::fromValue(queryLoaderForAlter()), made));
        made->addSeparator();
        made->addAction(makeMenuItem(procedure ? QStringLiteral("Drop Procedure")
                                     : isAggregate() ? QStringLiteral("Drop Aggregate") : QStringLiteral("Drop Function"),
                                     &PostgresDatabaseTreeContextHelper::confirmDropFunction, QVariant::fromValue(shared_from_this()), made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    if (dictionary.contains(QStringLiteral("functionPath"))) {
        m_functionPath = dictionary.value(QStringLiteral("functionPath")).toStringList();
    } else {
        const QString schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
        if (!schema.isEmpty())
            m_functionPath = QStringList{schema, dictionary.value(QStringLiteral("functionName"), QString(QStringLiteral(""))).toString()};
    }
    m_oid = dictionary.value(QStringLiteral("functionOID"), QString(QStringLiteral(""))).toString();
    m_functionOverload = dictionary.value(QStringLiteral("functionOverload"), QString(QStringLiteral(""))).toString();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
    m_proKind = dictionary.contains(QStringLiteral("proKind")) ? std::optional<QString>(dictionary.value(QStringLiteral("proKind")).toString())
                                                               : std::nullopt;
}

QVariantMap PostgresDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionPath"), m_functionPath);
    dictionary.insert(QStringLiteral("functionOverload"), PostgresDatabaseTree::orEmpty(m_functionOverload));
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    if (m_proKind)
        dictionary.insert(QStringLiteral("proKind"), *m_proKind);
    dictionary.insert(QStringLiteral("functionOID"), PostgresDatabaseTree::orEmpty(m_oid));
    return dictionary;
}
