#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

#include <memory>
#include <optional>

// Leaves.

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryDatabaseTableColumn"); }
    QString schema;
    QString tableName;
    bool isPrimaryKey = false;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
