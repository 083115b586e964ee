/*
 * Keeps two paths for an object that belongs to a table, its own and the table's, and carries both
 * through the saved tree. A subclass sets them with setPaths() when it is made from a row; a
 * restored entry gets them from the dictionary instead.
 */
#include "Tree/OracleTableObjectEntry.h"

#include "Tree/OracleDatabaseTreeSupport.h"
#include "Tree/OracleObjectEntry.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

void OracleTableObjectEntry::setPaths(const QStringList& objectPath, const QStringList& tablePath)
{
    m_objectPath = objectPath;
    m_tablePath = tablePath;
}

void OracleTableObjectEntry::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
    // The key is shared by every subclass and must stay the same as in dictionaryRepresentation().
    // A missing value gives an empty path.
    m_objectPath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("triggerPath")));
}

QVariantMap OracleTableObjectEntry::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), OracleDatabaseTree::storedPath(m_tablePath));
    dictionary.insert(QStringLiteral("triggerPath"), OracleDatabaseTree::storedPath(m_objectPath));
    return dictionary;
}
