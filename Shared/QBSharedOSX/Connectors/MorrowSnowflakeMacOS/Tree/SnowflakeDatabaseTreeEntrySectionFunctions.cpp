/*
 * Fills a folder of the tree with functions or procedures, depending on its type. loadEntriesAsync
 * clears the old children and lets the catalog section base class run the load; load() fetches the
 * objects through a helper, wraps each in a leaf and returns them sorted. An error is passed out
 * through the parameter, and the finisher chosen in the header puts an error entry in place of the
 * list. The parent schema and the type are the state that steers all this, so both are saved in
 * the dictionary.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySectionFunctions.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseFunction.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionFunctions.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryDatabaseFunction.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <algorithm>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityHelper.h>

QString SnowflakeDatabaseTreeEntrySectionFunctions::displayName() const
{
    if (m_type == 0)
        return QStringLiteral("Functions");
    if (m_type == 1)
        return QStringLiteral("Procedures");
    // Types other than 0 and 1 have no title.
    return QString();
}

bool SnowflakeDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool force)
{
    // A folder whose last load found nothing has an empty list too, so it is loaded again each
    // time it is opened.
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    // Old leaves go away before the reload starts, unlike a table entry, which keeps its columns
    // meanwhile. The base class is then told to force, as the decision has already been made here.
    setChildTreeEntries(std::nullopt);
    return QBDatabaseTreeCatalogSection::loadEntriesAsync(true);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionFunctions::load(const std::shared_ptr<MorrowDBC>& details,
                                                                                  QBError* error)
{
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const SnowflakeProgrammabilityHelper helper(details);
    QBError failure;
    const QList<SnowflakeProgrammabilityObject> objects = helper.loadProgrammabilityObjectsOfType(m_type, m_parentSchema, &failure);
    // Under a schema entry the parent already names the schema, so leaves show the name alone (0).
    // With no parent schema the folder can mix schemas, so each leaf shows its own (1).
    const int displayMode = m_parentSchema.isEmpty() ? 1 : 0;
    QBDatabaseTreeEntryList leaves;
    // Objects returned along with an error are still made into leaves; the finisher then decides
    // what is shown.
    for (const SnowflakeProgrammabilityObject& object : objects) {
        auto leaf = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseFunction>();
        leaf->initWithObject(object, defaultSchema, displayMode);
        leaf->setParent(shared_from_this());
        leaf->setDelegate(weakDelegate());
        // Each leaf gets its own result of copyOf rather than the details object used for this
        // load.
        leaf->setDbc(QBDatabaseTreeLoading::copyOf(details));
        leaves.append(leaf);
    }
    if (!failure.isNull()) {
        // The helper reported it; the folder shows it.
        QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionFunctions::loadFunctions has error:\r\n%1.").arg(failure.localizedDescription()));
        QBSetError(error, failure);
    } else {
        QBLog(QStringLiteral("SnowflakeDatabaseTreeEntrySectionFunctions::loadFunctions finished loading with %1 tables.").arg(leaves.size()));
    }
    return sortFunctions(leaves, defaultSchema);
}

// Puts the default schema first, then the other schemas by name, then sorts by object name within
// a schema, ignoring case. With default "PUBLIC", the schemas "SALES", "PUBLIC" and "ANALYTICS"
// come out as PUBLIC, ANALYTICS, SALES. The input list is left as it is.
QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionFunctions::sortFunctions(const QBDatabaseTreeEntryList& functions,
                                                                                  const QString& defaultSchema)
{
    QBDatabaseTreeEntryList sorted = functions;
    // A stable sort, so overloads that share schema and name keep the order in which they were
    // loaded.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QBDatabaseTreeEntryPointer& first, const QBDatabaseTreeEntryPointer& second) {
        // An unchecked cast: every entry in the list must be a function entry, as the ones made by
        // load() are.
        const auto* a = static_cast<const SnowflakeDatabaseTreeEntryDatabaseFunction*>(first.get());
        const auto* b = static_cast<const SnowflakeDatabaseTreeEntryDatabaseFunction*>(second.get());
        const int schemas = SnowflakeDatabaseTree::compareIgnoringCase(a->schema(), b->schema());
        if (schemas != 0) {
            if (!defaultSchema.isEmpty() && a->schema() == defaultSchema)
                return true;
            if (!defaultSchema.isEmpty() && b->schema() == defaultSchema)
                return false;
            return schemas < 0;
        }
        return SnowflakeDatabaseTree::compareIgnoringCase(a->objectName(), b->objectName()) < 0;
    });
    return sorted;
}

QMenu* SnowflakeDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // The import submenu and its separator are offered only when the connection may write.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addMenu(importMenuItem(made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionFunctions::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
    // Read as unsigned to match how it is written. A missing key gives 0, which makes this a
    // functions folder.
    m_type = qint32(dictionary.value(QStringLiteral("programmabilityType")).toUInt());
}

QVariantMap SnowflakeDatabaseTreeEntrySectionFunctions::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    dictionary.insert(QStringLiteral("programmabilityType"), quint32(m_type));
    return dictionary;
}
