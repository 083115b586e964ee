#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"

#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>

QIcon OracleDatabaseTreeEntryDatabaseTableColumn::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Copy column name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        QAction* drop = makeMenuItem(QObject::tr("Drop column..."),
                                     &OracleDatabaseTreeContextHelper::confirmDropColumn, self, made);
        drop->setEnabled(!m_tablePath.value_or(QStringList()).isEmpty() && !columnName().isEmpty());
        made->addAction(drop);
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                  const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = OracleDatabaseTree::pathFromStore(dictionary.value(QStringLiteral("tablePath")));
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap OracleDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    if (m_tablePath)
        dictionary.insert(QStringLiteral("tablePath"), *m_tablePath);
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}
