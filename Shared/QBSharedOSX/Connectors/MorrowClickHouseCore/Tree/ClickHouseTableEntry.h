#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowPreviewQueryModel;
class QBError;

// A table or view: its path is its name alone, its database the details'.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseTableEntry : public MorrowDatabaseTreeEntryTable {
public:
    QString className() const override { return QStringLiteral("ClickHouseTableEntry"); }
    void customInit() override { setCanHaveChildren(true); }
    QString tableName() const { return tablePath().value_or(QStringList()).value(tablePath().value_or(QStringList()).size() - 1); }
    // The database and the name, for actions that name the table in full.
    std::optional<QStringList> fullTablePath() const override;
    bool isView() const { return m_isView; }
    void setIsView(bool value) { m_isView = value; }
    QIcon image() const override;
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    void tableRenamed(const QString&) override {}

    // The rename sheet on the context helper's window; an accepted name goes
    // to the SQL preview. Nothing happens without a window.
    void onRenameTable();
    // The previews of the menu: renaming to the name, and dropping.
    std::shared_ptr<MorrowPreviewQueryModel> renamePreviewModel(const QString& newName);
    std::shared_ptr<MorrowPreviewQueryModel> dropPreviewModel();

    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the columns in server order, key columns marked.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    bool m_isView = false;
};
