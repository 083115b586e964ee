/*
 * Fills a tree folder with the user-defined types of one kind, chosen by typeType. Kind 0 reads
 * type records from MSSQLTreeLoaders::loadUserTypes and keeps every schema; the other kinds run a
 * stored query through programmabilityRows and then drop the hidden schemas. Both paths return
 * leaves of the same class, which hold schema and type name separately beside the joined title.
 * Since typeType steers both title and query, it has to be set before either is asked for, and it
 * is saved and restored with the entry.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTypeSection.h"

#include "Tree/MSSQLDatabaseTreeEntryProgrammabilityType.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTypeSection.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryProgrammabilityType.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

QString MSSQLDatabaseTreeEntrySectionTypeSection::displayName() const
{
    // The parent Types folder creates kinds 0 and 1; a value outside 0 to 2 gives a null title.
    switch (typeType) {
    case 0:
        return QStringLiteral("User-Defined Data Types");
    case 1:
        return QStringLiteral("User-Defined Table Types");
    case 2:
        return QStringLiteral("User-Defined Types");
    default:
        return QString();
    }
}

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionTypeSection::searchScope()
{
    // Built on the first call and kept, so later calls return the same scope object.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Types"), QStringLiteral("TYPE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTypeSection::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (typeType == 0) {
        // Data types show whatever their schema.
        QBDatabaseTreeEntryList types;
        for (const MSSQLUserType& type : MSSQLTreeLoaders::loadUserTypes(dbc, error)) {
            auto leaf = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryProgrammabilityType>();
            // For a path of "dbo" and "Phone" the title is "dbo.Phone", the schema "dbo" and the
            // type name "Phone". With a single part, schema and type name are the same text.
            leaf->setDisplayName(type.objectPath.join(u'.'));
            leaf->setDetails(type.details);
            leaf->schema = type.objectPath.value(0);
            leaf->typeName = type.objectPath.value(type.objectPath.size() - 1);
            MSSQLDatabaseTree::adopt(leaf, self);
            types.append(leaf);
        }
        return types;
    }
    const qint32 kind = typeType;
    // The extra clause narrows the query to table types for kind 1.
    const QBDatabaseTreeEntryList types = MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_UserTypesByTypeInDatabase_NonSystem"),
        {{QStringLiteral("EXTRA_WHERE_CLAUSE"),
          MorrowQueryTemplateValue::clause(kind == 1 ? QStringLiteral("AND is_table_type = 1") : QString())}},
        QStringLiteral("loadUserTypes:error:"), QStringLiteral("mssqsql.databaseTree.loadTypes"),
        [kind](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // The row must carry the schema in column 0 and the type name in column 1.
            auto leaf = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryProgrammabilityType>();
            leaf->schema = MSSQLScript::text(row, 0);
            leaf->typeName = MSSQLScript::text(row, 1);
            leaf->userType = kind;
            leaf->setDisplayName(QStringLiteral("%1.%2").arg(leaf->schema, leaf->typeName));
            return leaf;
        },
        error);
    // Filtering comes after the rows are built because it reads the schema back from the leaf; the
    // cast relies on the row builder above creating just this class.
    return MSSQLDatabaseTree::withoutHiddenSchemas(types, dbc, [](const QBDatabaseTreeEntry& entry) {
        return static_cast<const MSSQLDatabaseTreeEntryProgrammabilityType&>(entry).schema;
    });
}

QMenu* MSSQLDatabaseTreeEntrySectionTypeSection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}

void MSSQLDatabaseTreeEntrySectionTypeSection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A map without this key gives 0, so such a folder comes back as the data types folder.
    typeType = static_cast<qint32>(dictionary.value(QStringLiteral("typeType")).toUInt());
}

QVariantMap MSSQLDatabaseTreeEntrySectionTypeSection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The key must match the one read in initWithDictionaryRepresentation, or a table types folder
    // would be restored as kind 0.
    dictionary.insert(QStringLiteral("typeType"), typeType);
    return dictionary;
}
