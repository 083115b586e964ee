#include "Tree/OracleTablePathSection.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include "Tree/OracleCatalogSection.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include "Tree/OracleDatabaseTreeSupport.h"

// Sections of a table's path.

void OracleTablePathSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
}

QVariantMap OracleTablePathSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), OracleDatabaseTree::storedPath(m_tablePath));
    return dictionary;
}
