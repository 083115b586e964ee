/*
 * Declares the tree entry for one table column, a leaf that holds a name and a primary key flag;
 * the flag picks the icon, and both are saved with the tree state.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    /* Has to stay equal to the key under which registerClasses() adds this class, or a saved
       column cannot be matched to its factory. */
    QString className() const override { return QStringLiteral("SQLiteDatabaseTreeEntryColumn"); }
    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& name) { m_columnName = name; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }

    QIcon image() const override;
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    double tableCellHeight() const override { return 26; }
    bool canHaveChildren() const override { return false; }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_columnName;
    bool m_isPrimaryKey = false;
};
