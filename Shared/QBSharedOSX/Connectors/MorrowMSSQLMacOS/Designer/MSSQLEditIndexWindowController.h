#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerIndexSheet.h>

#include <QList>
#include <QStringList>

#include <memory>

class MSSQLColumnModel;
class MSSQLIndexColumnEntry;
class MSSQLIndexModel;

// The sheet that edits one SQL Server index: name, unique, non-clustered and
// the columns in order, one row per column plus a trailing row that adds
// one while columns are left. OK writes the model.
class MORROWMSSQLMACOS_EXPORT MSSQLEditIndexWindowController : public MorrowDesignerIndexSheet {
    Q_OBJECT

public:
    explicit MSSQLEditIndexWindowController(std::shared_ptr<MSSQLIndexModel> index, QWidget* parent = nullptr);
    ~MSSQLEditIndexWindowController() override;

    void setAllColumns(const QList<std::shared_ptr<MSSQLColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    void onToggleNonClustered();

    std::shared_ptr<MSSQLColumnModel> tableColumnFromIndexColumn(const MSSQLIndexColumnEntry& entry) const;

    const QList<std::shared_ptr<MSSQLIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }
    QCheckBox* nonClusteredButton() const { return flagButton(0); }

protected:
    QString indexName() const override;
    bool isUnique() const override;
    void setUnique(bool unique) override;
    void loadFlags() override;
    int entryCount() const override { return int(m_columnEntries.size()); }
    QString entryName(int row) const override;
    void setEntryName(int row, const QString& name) override;
    void removeEntry(int row) override { m_columnEntries.removeAt(row); }
    void appendEntry(const QString& name) override;
    QStringList columnNames() const override;
    void storeIndex(const QString& name) override;

private:
    std::shared_ptr<MSSQLIndexModel> m_editIndexEntry;
    QList<std::shared_ptr<MSSQLIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<MSSQLColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
