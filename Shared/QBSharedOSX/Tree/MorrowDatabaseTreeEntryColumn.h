/*
 * Declares the tree entry for a column, which adds a stored column name to what the base entry
 * saves, restores and copies.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <memory>

class QBSHARED_EXPORT MorrowDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MorrowDatabaseTreeEntryColumn"); }
    const QString& columnName() const { return m_columnName; }
    /* Changes the stored name alone; the display name, which copyToClipboard uses, stays as it
       was. */
    void setColumnName(const QString& name) { m_columnName = name; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    void copyToClipboard() override;

private:
    QString m_columnName;
};
