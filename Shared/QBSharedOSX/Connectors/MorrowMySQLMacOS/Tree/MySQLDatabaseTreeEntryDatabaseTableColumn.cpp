/*
 * Shows one column below its table, with a short type description, an icon that marks primary
 * keys, and a menu to copy, rename or drop it. The table entry creates these while loading and
 * fills them in, calling detailsFor for the description. The table name is kept beside the column
 * name, and the owning table updates it after a rename.
 */
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeSections.h"

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptAlterViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropAndCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// A column.

QString MySQLDatabaseTreeEntryDatabaseTableColumn::detailsFor(const MySQLColumnModel& column)
{
    QString type = column.displayForColumnType();
    // Each attribute is added only if the type text lacks it, in any letter case. "int" on an
    // unsigned column becomes "int unsigned", while "INT UNSIGNED" stays as it is. Zerofill is
    // checked after it, which gives "int unsigned zerofill" when both apply.
    if (column.isUnsigned() && !type.contains(QStringLiteral("unsigned"), Qt::CaseInsensitive))
        type += QStringLiteral(" unsigned");
    if (column.isZerofill() && !type.contains(QStringLiteral("zerofill"), Qt::CaseInsensitive))
        type += QStringLiteral(" zerofill");
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a type text holding "%2", as an enum value might, would be filled in by
    // mistake.
    return QStringLiteral("%1, %2").arg(type, column.isNullable() ? QStringLiteral("nullable") : QStringLiteral("not null"));
}

QIcon MySQLDatabaseTreeEntryDatabaseTableColumn::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

QMenu* MySQLDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Copy column name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    // Copying the name stays possible on a read-only connection; only the items that change the
    // table are left out, along with their separator.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Rename column..."), &MySQLDatabaseTreeContextHelper::renameColumn, self, made));
        made->addAction(makeMenuItem(QObject::tr("Drop column..."),
                                     &MySQLDatabaseTreeContextHelper::confirmDropColumn, self, made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // Read under the same keys that dictionaryRepresentation writes. Missing keys give an empty
    // table name and a column that is not a primary key.
    m_tableName = dictionary.value(QStringLiteral("tableName")).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap MySQLDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}
