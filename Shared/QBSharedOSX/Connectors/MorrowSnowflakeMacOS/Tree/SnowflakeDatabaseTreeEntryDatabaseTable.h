#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

// A table or view: its columns with their key marks.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    // Display mode: 1 always shows "schema.name", -1 unless the schema is the
    // default one, 0 never.
    void initInSchema(const QString& schema, const QString& tableName, const QString& defaultSchema, int displaySchema);

    QString className() const override { return QStringLiteral("SnowflakeDatabaseTreeEntryDatabaseTable"); }
    QString displayName() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    qint32 SQLObjectType() const override { return m_isView ? 4 : 2; }
    // The escaped name, or the escaped path when another default schema is known.
    std::optional<QString> dragDropString() const override;
    void cmdRight() override;
    void tableRenamed(const QString& newName) override;

    const QString& schema() const { return m_schema; }
    QString tableName() const { return tablePath().value_or(QStringList()).value(1); }
    const QString& defaultSchema() const { return m_defaultSchema; }
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }

    bool loadEntriesAsync(bool force) override;
    // The column entries, an error entry after those read when the query fails.
    QBDatabaseTreeEntryList loadTableEntries(const std::shared_ptr<MorrowDBC>& details, QBError* error);
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_defaultSchema;
    bool m_isView = false;
    bool m_shouldDisplaySchema = false;
};
