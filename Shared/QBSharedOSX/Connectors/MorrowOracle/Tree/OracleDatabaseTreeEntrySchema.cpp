#include "Tree/OracleDatabaseTreeEntrySchema.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/OracleDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/OracleDatabaseTreeEntrySectionTables.h"
#include "Tree/OracleDatabaseTreeEntrySectionTypes.h"
#include "Tree/OracleDatabaseTreeEntrySectionViews.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include "Tree/OracleSchemaSection.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QVariantMap>

#include <memory>

QIcon OracleDatabaseTreeEntrySchema::image() const
{
    static const QIcon shared = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
    return shared;
}

bool OracleDatabaseTreeEntrySchema::loadEntriesAsync(bool force)
{
    if (childTreeEntries() && !force)
        return false;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    auto tables = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTables>();
    auto views = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionViews>();
    auto programmability = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionProgrammability>();
    auto types = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTypes>();
    const QList<std::shared_ptr<OracleSchemaSection>> sections{tables, views, programmability, types};
    QBDatabaseTreeEntryList children;
    for (const std::shared_ptr<OracleSchemaSection>& section : sections) {
        section->initWithParentSchema(m_schema);
        QBDatabaseTreeLoading::adoptChild(section, self);
        children.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, children);
    return false;
}

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySchema::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::schemaSearchScope(*this, m_schema);
    return m_searchScope;
}

void OracleDatabaseTreeEntrySchema::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
    m_schema = dictionary.value(QStringLiteral("schema")).toString();
}

QVariantMap OracleDatabaseTreeEntrySchema::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("defaultSchemaName"), QBDatabaseTreeLoading::orEmpty(m_defaultSchemaName));
    dictionary.insert(QStringLiteral("schema"), QBDatabaseTreeLoading::orEmpty(m_schema));
    return dictionary;
}
