/*
 * Shows one function or procedure as a tree node and offers scripts for it. Nearly everything
 * comes from the stored programmability object: its path gives the label and the drag text, and
 * its type picks the icon and decides whether a DROP script is offered. The node must first be
 * filled, either from a live object or from a saved dictionary. Both ways also settle whether the
 * label carries the schema.
 */
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseFunction.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityObject.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QApplication>
#include <QMenu>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptCreateProgrammabilityQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptDropProgrammabilityQueryLoader.h>

// Decides once whether the label shows the schema: 1 means yes, -1 means only when it differs from
// the default, and other values mean no. With -1 and default PUBLIC, a procedure in PUBLIC shows
// its bare name and one in SALES is qualified. If either schema is unknown, the label is qualified
// too. The comparison is case-sensitive.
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

// The qualified form joins the whole path, so PUBLIC and ADD_TAX become PUBLIC.ADD_TAX.
QString SnowflakeDatabaseTreeEntryDatabaseFunction::displayName() const
{
    return m_shouldDisplaySchema ? m_object.objectPath().join(u'.') : objectName();
}

// Type 0 is a function and 1 a procedure; another type gets an empty icon.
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

// Dropped text carries the full path even when the label hides the schema, so it does not depend
// on the default schema. The parts are joined without escaping.
std::optional<QString> SnowflakeDatabaseTreeEntryDatabaseFunction::dragDropString() const
{
    return m_object.objectPath().join(u'.');
}

// A double click has no action on this node beyond the sound.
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
    // CREATE is offered for every type, but DROP only for the two known ones. The loaders are
    // given the object and connection as they are when the menu is built.
    if (m_object.type() == 0 || m_object.type() == 1)
        script->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP to"), QStringLiteral("DROP %1").arg(shown),
                                                  std::make_shared<SnowflakeScriptDropProgrammabilityQueryLoader>(m_object, dbc()), script));
    made->addMenu(script);
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void SnowflakeDatabaseTreeEntryDatabaseFunction::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_object = SnowflakeProgrammabilityObject::fromDictionaryRepresentation(dictionary.value(QStringLiteral("object")).toMap());
    // The choice is restored as saved, not worked out again, because the default schema it was
    // based on is not in the dictionary.
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

// The object is nested under its own key, which keeps its fields apart from those of the base
// class.
QVariantMap SnowflakeDatabaseTreeEntryDatabaseFunction::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("object"), m_object.dictionaryRepresentation());
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema ? 1 : 0);
    return dictionary;
}
