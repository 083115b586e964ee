#include "Tree/SnowflakeDatabaseTreeSections.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"

#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QMenu>

#include <algorithm>

namespace SnowflakeDatabaseTree {

QBDatabaseTreeEntryList sectionsFor(const QString& schema, const QBDatabaseTreeEntryPointer& parent,
                                    const std::shared_ptr<MorrowDBC>& details)
{
    auto tables = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionTables>();
    tables->setParentSchema(schema);
    auto views = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionViews>();
    views->setParentSchema(schema);
    auto functions = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionFunctions>();
    functions->setParentSchema(schema);
    auto procedures = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionFunctions>();
    procedures->setParentSchema(schema);
    procedures->setProgrammabilityType(1);
    const QBDatabaseTreeEntryList sections{tables, views, functions, procedures};
    for (const QBDatabaseTreeEntryPointer& section : sections) {
        section->setParent(parent);
        section->setDelegate(parent->weakDelegate());
        section->setDbc(QBDatabaseTreeLoading::copyOf(details));
    }
    return sections;
}

} // namespace SnowflakeDatabaseTree

// Views.

bool SnowflakeDatabaseTreeEntrySectionViews::loadEntriesAsync(bool force)
{
    // The views shown stay while a reload runs.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &SnowflakeDatabaseTreeEntrySectionViews::loadViews,
                                           &QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionViews::loadViews(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QString query;
    QBError failure;
    const QBDatabaseTreeEntryList views =
        SnowflakeDatabaseTreeEntrySectionTables::listObjects(*this, details, m_parentSchema, QStringLiteral("List_ViewsInDatabase_NonSystem"),
                                                             true, QStringLiteral("loadViews:error:"), &query, &failure);
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadViews"), failure, query);
        QBSetError(error, failure);
        return {};
    }
    return sortViews(views);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionViews::sortViews(const QBDatabaseTreeEntryList& views)
{
    // The same order as tables: the default schema first, then schema and name.
    return SnowflakeDatabaseTreeEntrySectionTables::sortTables(views);
}

void SnowflakeDatabaseTreeEntrySectionViews::recursivlyProcessNotification(const QBNotification& notification)
{
    if (notification.name == MorrowDatabaseNotificationHelper::objectAddedNotificationName()) {
        const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
        if (object && object->objectType() == 4 && object->dbc() && dbc() && object->dbc()->isEqualToDatabaseConnectionDetails(*dbc())) {
            if (QBDatabaseTreeEntryPointer added = addView(object->objectPath())) {
                if (auto reportTo = delegate())
                    reportTo->databaseTreeAddEntry(added, shared_from_this());
            }
        }
    }
    QBDatabaseTreeFolderEntry::recursivlyProcessNotification(notification);
}

QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntrySectionViews::addView(const QStringList& path)
{
    if (path.isEmpty())
        return nullptr;
    auto view = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
    view->initInSchema(path.first(), path.last(), SnowflakeDatabaseTree::defaultSchemaOf(dbc()), -1);
    view->setIsView(true);
    view->setParent(shared_from_this());
    view->setDelegate(weakDelegate());
    view->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(view);
    setChildTreeEntries(sortViews(children));
    return view;
}

QMenu* SnowflakeDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QStringLiteral("New view"), "addQueryTab",
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionViews::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                              const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionViews::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    return dictionary;
}

// Functions and procedures.

QString SnowflakeDatabaseTreeEntrySectionFunctions::displayName() const
{
    if (m_type == 0)
        return QStringLiteral("Functions");
    if (m_type == 1)
        return QStringLiteral("Procedures");
    return QString();
}

bool SnowflakeDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool force)
{
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    setChildTreeEntries(std::nullopt);
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), true, &SnowflakeDatabaseTreeEntrySectionFunctions::loadFunctions,
                                           &QBDatabaseTreeLoading::errorReplacesList);
}

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionFunctions::loadFunctions(const std::shared_ptr<MorrowDBC>& details,
                                                                                  QBError* error)
{
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const SnowflakeProgrammabilityHelper helper(details);
    QBError failure;
    const QList<SnowflakeProgrammabilityObject> objects = helper.loadProgrammabilityObjectsOfType(m_type, m_parentSchema, &failure);
    const int displayMode = m_parentSchema.isEmpty() ? 1 : 0;
    QBDatabaseTreeEntryList leaves;
    for (const SnowflakeProgrammabilityObject& object : objects) {
        auto leaf = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseFunction>();
        leaf->initWithObject(object, defaultSchema, displayMode);
        leaf->setParent(shared_from_this());
        leaf->setDelegate(weakDelegate());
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

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionFunctions::sortFunctions(const QBDatabaseTreeEntryList& functions,
                                                                                  const QString& defaultSchema)
{
    QBDatabaseTreeEntryList sorted = functions;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QBDatabaseTreeEntryPointer& first, const QBDatabaseTreeEntryPointer& second) {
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
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addMenu(importMenuItem(made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntrySectionFunctions::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
    m_type = qint32(dictionary.value(QStringLiteral("programmabilityType")).toUInt());
}

QVariantMap SnowflakeDatabaseTreeEntrySectionFunctions::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), m_parentSchema);
    dictionary.insert(QStringLiteral("programmabilityType"), quint32(m_type));
    return dictionary;
}

// A function or procedure.

void SnowflakeDatabaseTreeEntryDatabaseFunction::initWithObject(const SnowflakeProgrammabilityObject& object,
                                                                const QString& defaultSchema, int displaySchema)
{
    m_object = object;
    const QString schema = object.objectPath().value(0);
    if (displaySchema == 1)
        m_shouldDisplaySchema = true;
    else if (displaySchema == -1)
        m_shouldDisplaySchema = defaultSchema.isEmpty() || schema.isEmpty() || defaultSchema != schema;
    else
        m_shouldDisplaySchema = false;
}

QString SnowflakeDatabaseTreeEntryDatabaseFunction::displayName() const
{
    return m_shouldDisplaySchema ? m_object.objectPath().join(u'.') : objectName();
}

QIcon SnowflakeDatabaseTreeEntryDatabaseFunction::image() const
{
    static const QIcon function = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Function"));
    static const QIcon procedure = databaseTreeImageNamed(QStringLiteral("DatabaseTree-StoredProcedure"));
    if (m_object.type() == 0)
        return function;
    if (m_object.type() == 1)
        return procedure;
    return QIcon();
}

std::optional<QString> SnowflakeDatabaseTreeEntryDatabaseFunction::dragDropString() const
{
    return m_object.objectPath().join(u'.');
}

void SnowflakeDatabaseTreeEntryDatabaseFunction::onDoubleClicked()
{
    QApplication::beep();
}

QMenu* SnowflakeDatabaseTreeEntryDatabaseFunction::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    auto* script = new QMenu(QStringLiteral("Script as"), made);
    const QString shown = displayName();
    script->addMenu(createScriptToOptionsMenu(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1").arg(shown),
                                              std::make_shared<SnowflakeScriptCreateProgrammabilityQueryLoader>(m_object, dbc()), script));
    if (m_object.type() == 0 || m_object.type() == 1)
        script->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP to"), QStringLiteral("DROP %1").arg(shown),
                                                  std::make_shared<SnowflakeScriptDropProgrammabilityQueryLoader>(m_object, dbc()), script));
    made->addMenu(script);
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_object = SnowflakeProgrammabilityObject::fromDictionaryRepresentation(dictionary.value(QStringLiteral("object")).toMap());
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntryDatabaseFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("object"), m_object.dictionaryRepresentation());
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema ? 1 : 0);
    return dictionary;
}
