#include "Tree/OracleDatabaseTreeEntryDatabaseType.h"

#include "Scripts/OracleScriptCreateTypeQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTypeQueryLoader.h"
#include "Scripts/OracleScriptDropTypeQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowOracle/Tree/OracleObjectEntry.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>
#include <QStringList>

#include <memory>

QString OracleDatabaseTreeEntryDatabaseType::displayName() const
{
    return m_typePath && !m_typePath->isEmpty() ? m_typePath->last() : QString();
}

QIcon OracleDatabaseTreeEntryDatabaseType::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserType"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseType::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryDatabaseType::menu(QWidget* parent)
{
    const QStringList path = m_typePath.value_or(QStringList());
    return objectMenu(parent, QObject::tr("Drop type"), &OracleDatabaseTreeContextHelper::confirmDropType, !displayName().isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateTypeQueryLoader>(path, dbc()),
                              std::make_shared<OracleScriptDropTypeQueryLoader>(path, dbc()),
                              std::make_shared<OracleScriptDropAndCreateTypeQueryLoader>(path, dbc())});
}

void OracleDatabaseTreeEntryDatabaseType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    if (dictionary.contains(QStringLiteral("typePath")))
        m_typePath = dictionary.value(QStringLiteral("typePath")).toStringList();
}

QVariantMap OracleDatabaseTreeEntryDatabaseType::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    if (m_typePath)
        dictionary.insert(QStringLiteral("typePath"), *m_typePath);
    return dictionary;
}
