#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryColumn.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabaseTableColumn : public MorrowDatabaseTreeEntryColumn {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryDatabaseTableColumn"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTableColumn> create(const QStringList& tablePath);

    const QStringList& tablePath() const { return m_tablePath; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    const QString& sequenceName() const { return m_sequenceName; }
    void setSequenceName(const QString& name) { m_sequenceName = name; }
    const QString& columnIdentity() const { return m_columnIdentity; }
    void setColumnIdentity(const QString& identity) { m_columnIdentity = identity; }

    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    std::optional<QString> dragDropString() const override;
    bool canHaveChildren() const override { return !m_sequenceName.isEmpty(); }
    // The column's sequence, made on first request and kept.
    const std::optional<QBDatabaseTreeEntryList>& childTreeEntries() const override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_tablePath;
    bool m_isPrimaryKey = false;
    QString m_sequenceName;
    QString m_columnIdentity;
    mutable std::optional<QBDatabaseTreeEntryList> m_sequenceChild;
};
