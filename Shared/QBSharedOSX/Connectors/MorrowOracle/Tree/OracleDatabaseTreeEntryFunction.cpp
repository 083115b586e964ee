#include "Tree/OracleDatabaseTreeEntryFunction.h"

#include "Scripts/OracleScriptAlterFunctionQueryLoader.h"
#include "Scripts/OracleScriptCreateFunctionQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateFunctionQueryLoader.h"
#include "Scripts/OracleScriptDropFunctionQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <memory>

void OracleDatabaseTreeEntryFunction::initWithDisplayName(const QString& displayName, const QString& functionName,
                                                          const QString& detailsDisplay)
{
    m_displayName = displayName;
    m_functionName = functionName;
    setFunctionDetails(detailsDisplay);
}

void OracleDatabaseTreeEntryFunction::setFunctionDetails(const QString& text)
{
    QString wrapped = text;
    if (!wrapped.isEmpty()) {
        if (!wrapped.startsWith(u'('))
            wrapped.prepend(u'(');
        if (!wrapped.endsWith(u')'))
            wrapped.append(u')');
    }
    setDetails(wrapped);
}

QStringList OracleDatabaseTreeEntryFunction::path() const
{
    return OracleDatabaseTree::unitPath(m_owner, m_functionName);
}

QIcon OracleDatabaseTreeEntryFunction::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
}

QMenu* OracleDatabaseTreeEntryFunction::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const bool named = !m_functionName.isEmpty();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!readOnly) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("DatabaseTree_NewFunction")).value_or(QString()),
                                     made));
    }
    made->addSeparator();
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    using OracleDatabaseTree::addScriptItem;
    addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                  std::make_shared<OracleScriptCreateFunctionQueryLoader>(path(), details), named);
    script->addSeparator();
    addScriptItem(*this, script, QStringLiteral("ALTER to"), QStringLiteral("ALTER %1"),
                  std::make_shared<OracleScriptAlterFunctionQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                  std::make_shared<OracleScriptDropFunctionQueryLoader>(path(), details), named);
    addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                  std::make_shared<OracleScriptDropAndCreateFunctionQueryLoader>(path(), details), named);
    made->addMenu(script);
    if (!readOnly) {
        made->addSeparator();
        QAction* drop = makeMenuItem(QObject::tr("Drop function..."),
                                     &OracleDatabaseTreeContextHelper::confirmDropFunction, QVariant::fromValue(shared_from_this()), made);
        drop->setEnabled(named);
        made->addAction(drop);
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_functionName = dictionary.value(QStringLiteral("functionName")).toString();
    m_owner = dictionary.value(QStringLiteral("owner")).toString();
}

QVariantMap OracleDatabaseTreeEntryFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("functionName"), QBDatabaseTreeLoading::orEmpty(m_functionName));
    dictionary.insert(QStringLiteral("owner"), QBDatabaseTreeLoading::orEmpty(m_owner));
    return dictionary;
}
