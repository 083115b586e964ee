#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

// A table or view [owner, name]: its columns, then its triggers, indexes and foreign keys.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseTable"); }
    void initWithTablePath(const QStringList& path);
    QStringList path() const { return tablePath().value_or(QStringList()); }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    bool displaySchema() const { return m_displaySchema; }
    void setDisplaySchema(bool value) { m_displaySchema = value; }

    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    std::optional<QString> dragDropString() const override;
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    void tableRenamed(const QString& newName) override;

    bool loadEntriesAsync(bool force) override;
    // The columns and the three sections; without a path, nothing is asked.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // The same, with the schema of the Tables section for a one-name path.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, const QString& sectionSchema, QBError* error);
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString sectionSchema() const;

    bool m_isView = false;
    bool m_displaySchema = false;
};
