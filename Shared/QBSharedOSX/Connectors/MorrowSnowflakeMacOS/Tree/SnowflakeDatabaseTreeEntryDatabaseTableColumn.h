/*
 * Declares the leaf entry for one table column, shown in a details cell of its own kind and
 * height. Its name, display text and details line are set through the base class, while the fields
 * here add which table it belongs to.
 */
#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

// A column of a table; its details say "pk", the type and the nullability.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabaseTableColumn"); }
    QIcon image() const override;
    bool canHaveChildren() const override { return false; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;

    // The owning table's schema and name, copied in when the column is made, so they can be read
    // without going through the parent entry.
    QString schema;
    QString tableName;
    // Selects the key icon instead of the plain column icon.
    bool isPrimaryKey = false;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
