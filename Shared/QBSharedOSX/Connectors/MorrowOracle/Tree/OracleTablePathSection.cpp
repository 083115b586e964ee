/*
 * Carries the path of the table that a section belongs to through the saved tree, next to what the
 * catalogue section saves itself.
 */
#include "Tree/OracleTablePathSection.h"

#include "Tree/OracleCatalogSection.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

void OracleTablePathSection::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // Anything other than a list becomes an empty path, which a section has to check for before it
    // loads, as the foreign keys section does.
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
}

QVariantMap OracleTablePathSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), OracleDatabaseTree::storedPath(m_tablePath));
    return dictionary;
}
