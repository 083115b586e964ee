/*
 * Builds the tree entry for one Postgres type and fills its children from the server. One flag,
 * m_userType, decides the details text, the icon, the query and the kind of alter script: when
 * set, attributes are listed as column entries, otherwise enumeration labels are listed as plain
 * entries. loadEntriesAsync hands a loader and a finishing step to the shared load cycle; the
 * loader calls one of the two load methods, and both take their SQL from detailsQuery. The
 * dictionary methods save and restore the schema, the name and the flag.
 */
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterTypeQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

std::shared_ptr<PostgresDatabaseTreeEntryObjectType> PostgresDatabaseTreeEntryObjectType::create(const QString& typeName,
                                                                                                 const QString& schema,
                                                                                                 bool userType, bool displaySchema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryObjectType>();
    entry->m_typeName = typeName;
    entry->m_schema = schema;
    entry->m_userType = userType;
    entry->m_shouldDisplaySchema = displaySchema;
    return entry;
}

QString PostgresDatabaseTreeEntryObjectType::displayName() const
{
    // Schema "sales" and type "mood" give "sales.mood", while an empty schema gives "mood" with no
    // leading dot. Both markers are filled by one arg() call, so a name that itself contains "%2"
    // stays intact.
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, m_typeName);
    return m_typeName;
}

QString PostgresDatabaseTreeEntryObjectType::details() const
{
    return m_userType ? QStringLiteral("User type") : QStringLiteral("User enumeration");
}

QIcon PostgresDatabaseTreeEntryObjectType::image() const
{
    return databaseTreeImageNamed(m_userType ? QStringLiteral("DatabaseTree-UserType") : QStringLiteral("DatabaseTree-UserEnumeration"));
}

bool PostgresDatabaseTreeEntryObjectType::loadEntriesAsync(bool force)
{
    // The loader closure holds only a weak reference, so it does not own the entry. The connection
    // and the flag are read now, not when the loader runs.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool userType = m_userType;
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, userType](QBError* error) {
            // The unchecked cast is valid because weakSelf was taken from this very object. If the
            // entry is gone by now, the load ends with an empty list and sets no error.
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryObjectType>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            return userType ? self->loadColumnsForUserType(details, error) : self->loadEntriesForEnumType(details, error);
        },
        [userType](const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&) {
            // Images are made on the main thread.
            if (!userType) {
                // The icon is looked up once and set on each label; the attributes of a user type
                // pass through this step unchanged.
                const QIcon labelImage = databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserEnumerationEntry"));
                for (const QBDatabaseTreeEntryPointer& label : loaded)
                    label->setImage(labelImage);
            }
            return loaded;
        });
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryObjectType::loadColumnsForUserType(const std::shared_ptr<MorrowDBC>& details,
                                                                                   QBError* error)
{
    // The error pointer has already gone to detailsQuery, so an unfilled query just ends the load
    // with an empty list.
    const std::optional<QString> query = detailsQuery(details, QStringLiteral("Postgres_ListDetailsForCustomType"), error);
    if (!query)
        return {};
    // Kept locally because the failure is needed twice below: for the report with the query text
    // and for the caller's error.
    QBError failure;
    const QBDatabaseTreeEntryList attributes = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadColumnsForUserType:error:"),
        [&](DatabaseResultSet& row) {
            // Column 0 is the name and column 1 the text put before ", nullable", so "integer"
            // there gives "integer, nullable". A NULL in either column becomes an empty string.
            const QString name = row.stringForColumnIndex(0).value_or(QString());
            // The type's schema and name stand where a table's path would, so the column entry can
            // be reused for an attribute.
            auto attribute = PostgresDatabaseTreeEntryDatabaseTableColumn::create(QStringList{m_schema, m_typeName});
            attribute->setColumnName(name);
            attribute->setDisplayName(name);
            attribute->setDbc(details);
            attribute->setIsPrimaryKey(false);
            // An attribute of a composite type cannot be declared NOT NULL.
            attribute->setDetails(QStringLiteral("%1, nullable").arg(row.stringForColumnIndex(1).value_or(QString())));
            return attribute;
        },
        &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadColumnsForUserType"), failure, *query);
        QBSetError(error, failure);
    }
    // Whatever the row reader returned is passed on after a failure too, so a caller can receive
    // both a list and an error and must check the error separately.
    return attributes;
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryObjectType::loadEntriesForEnumType(const std::shared_ptr<MorrowDBC>& details,
                                                                                   QBError* error)
{
    const std::optional<QString> query = detailsQuery(details, QStringLiteral("Postgres_ListDetailsForEnumType"), error);
    if (!query)
        return {};
    // The caller's error goes straight to the row reader, so this method hands a failure back
    // without calling reportFailure itself.
    return PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadEntriesForEnumType:error:"),
        [&](DatabaseResultSet& row) {
            // A label needs only a name and a connection, so the base entry class is enough. Its
            // icon is added later by the finishing step in loadEntriesAsync.
            auto label = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
            label->setDisplayName(row.stringForColumnIndex(0).value_or(QString()));
            label->setDbc(details);
            return label;
        },
        error);
}

std::optional<QString> PostgresDatabaseTreeEntryObjectType::detailsQuery(const std::shared_ptr<MorrowDBC>& details, const QString& title,
                                                                         QBError* error) const
{
    // Both query titles are filled with the same two placeholders, so renaming one here means
    // changing both stored queries.
    return MorrowNamedQuery::filledQuery(details, title,
                                             {{QStringLiteral("TYPE_SCHEMA"), MorrowQueryTemplateValue::literal(m_schema)},
                                              {QStringLiteral("TYPE_NAME"), MorrowQueryTemplateValue::literal(m_typeName)}},
                                             error);
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntryObjectType::queryLoaderForAlter() const
{
    // The loader's flag is the inverse of m_userType: an enumeration passes true, a user type
    // false.
    return std::make_shared<PostgresScriptAlterTypeQueryLoader>(QStringList{m_schema, m_typeName}, !m_userType,
                                                                PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntryObjectType::cmdDown()
{
    // A double-click ends here as well, through onDoubleClicked, and opens the same script as the
    // "Alter type" menu item.
    PostgresDatabaseTree::openScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntryObjectType::menu(QWidget* parent)
{
    // Qt deletes the menu together with its parent widget; with a null parent the caller has to
    // delete it.
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // A read-only connection gets only the new query and refresh items. The alter loader is
    // created while the menu is built, so it carries the schema, name and flag of that moment.
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Alter type"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                     QVariant::fromValue(queryLoaderForAlter()), made));
        made->addAction(makeMenuItem(QObject::tr("Drop type..."),
                                     &PostgresDatabaseTreeContextHelper::confirmDropType, QVariant::fromValue(shared_from_this()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Comes after the last item is added, so that the whole menu is taken into account.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryObjectType::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // An absent key gives an empty string, not a null one, for both the schema and the name.
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_typeName = dictionary.value(QStringLiteral("typeName"), QString(QStringLiteral(""))).toString();
    // Any non-zero number means a user type. An absent key converts to 0 and so restores an
    // enumeration.
    m_userType = dictionary.value(QStringLiteral("userType")).toULongLong() != 0;
    // The choice is not part of the dictionary, so an entry that was shown as "sales.mood" comes
    // back as plain "mood".
    m_shouldDisplaySchema = false;
}

QVariantMap PostgresDatabaseTreeEntryObjectType::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), PostgresDatabaseTree::orEmpty(m_schema));
    dictionary.insert(QStringLiteral("typeName"), PostgresDatabaseTree::orEmpty(m_typeName));
    // Written as the number 1 or 0, to match the numeric read in initWithDictionaryRepresentation.
    dictionary.insert(QStringLiteral("userType"), quint64(m_userType ? 1 : 0));
    return dictionary;
}
