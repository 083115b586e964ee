#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h>

// The tables folders of the PostgreSQL tree and what stands below a table:
// its columns (a column drawn from a sequence opens to it), the tables that
// inherit from it, and its indexes and triggers folders.

namespace PostgresTableType {
constexpr quint64 table = 0;
constexpr quint64 externalTable = 1;
constexpr quint64 view = 2;
constexpr quint64 materializedView = 3;
constexpr quint64 foreignTable = 4;
} // namespace PostgresTableType

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryDatabaseTable : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryDatabaseTable"); }
    static std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTable> create(const QString& schema, const QString& tableName,
                                                                         bool displaySchema, quint64 tableType = 0);
    void customInit() override { setCanHaveChildren(true); }

    const QString& schema() const { return m_schema; }
    void setSchema(const QString& schema) { m_schema = schema; }
    QString tableName() const;
    bool displaySchema() const { return m_shouldDisplaySchema; }
    quint64 tableType() const { return m_tableType; }
    void setTableType(quint64 type) { m_tableType = type; }

    QString displayName() const override;
    QIcon image() const override;
    bool hasMenu() override { return true; }
    std::optional<QString> dragDropString() const override;
    qint32 SQLObjectType() const override;
    void tableRenamed(const QString& newName) override;
    void cmdRight() override;

    // A reload keeps the old children until the new list arrives.
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadEntriesForTable(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadColumnsForExternalTable(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadColumnsForMateralizedView(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

    // Built anew each time: by kind and by whether the connection is read-only.
    QMenu* menu(QWidget* parent) override;
    QMenu* createScriptAsMenu(QWidget* parent);
    QMenu* createExportMenuItem(QWidget* parent);

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QBDatabaseTreeEntryList loadNamedColumns(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& operation,
                                             const std::function<void(class DatabaseResultSet&, class PostgresDatabaseTreeEntryDatabaseTableColumn&)>& fill,
                                             QBError* error);

    QString m_schema;
    bool m_shouldDisplaySchema = false;
    quint64 m_tableType = 0;
};

