/*
 * Declares the tree entry for a column's default constraint, which can script its own creation and
 * removal.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableConstraint : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableConstraint"); }
    // A default as stored, without its wrapping parentheses: ((0)) gives 0.
    static QString cleanedDefault(QString definition);
    // The path of the owning table, escaped as a whole path when a script is built.
    QStringList tablePath;
    QString targetColumn;
    QString constraintName;
    // Saved and restored with the entry, but not used by createSQL(), which works from
    // defaultValue.
    QString constraintDefinition;
    // The expression without the outer parentheses that createSQL() adds.
    QString defaultValue;
    // Both scripts are empty when the entry has no connection or escaper.
    QString createSQL() const;
    QString dropSQL() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
