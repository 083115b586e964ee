#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerIndexSheet.h>

#include <QList>
#include <QStringList>

#include <memory>

class SnowflakeColumnModel;
class SnowflakeIndexColumnEntry;
class SnowflakeIndexModel;

// The sheet that edits one Snowflake index: its name, unique flag and
// columns in order, one row per column plus an adding row while columns are
// left. The unique box changes the model at once; Accept writes the rest.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeEditIndexWindowController : public MorrowDesignerIndexSheet {
    Q_OBJECT

public:
    explicit SnowflakeEditIndexWindowController(std::shared_ptr<SnowflakeIndexModel> index, QWidget* parent = nullptr);
    ~SnowflakeEditIndexWindowController() override;

    void setAllColumns(const QList<std::shared_ptr<SnowflakeColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }

    std::shared_ptr<SnowflakeColumnModel> tableColumnFromIndexColumn(const SnowflakeIndexColumnEntry& entry) const;

    const QList<std::shared_ptr<SnowflakeIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }

protected:
    QString indexName() const override;
    bool isUnique() const override;
    void setUnique(bool unique) override;
    int entryCount() const override { return int(m_columnEntries.size()); }
    QString entryName(int row) const override;
    void setEntryName(int row, const QString& name) override;
    void removeEntry(int row) override { m_columnEntries.removeAt(row); }
    void appendEntry(const QString& name) override;
    QStringList columnNames() const override;
    void storeIndex(const QString& name) override;

private:
    std::shared_ptr<SnowflakeIndexModel> m_editIndexEntry;
    QList<std::shared_ptr<SnowflakeIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<SnowflakeColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
