#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerIndexSheet.h>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>

class MySQLColumnModel;
class MySQLIndexColumnEntry;
class MySQLIndexModel;
class QComboBox;

// The sheet in which one index is named, given its kind and its columns
// (with prefix lengths). It edits the model it was given, only on a valid
// accept.
class MORROWMYSQLMACOS_EXPORT MySQLEditIndexWindowController : public MorrowDesignerIndexSheet {
    Q_OBJECT

public:
    using Column = std::shared_ptr<MySQLColumnModel>;
    using Entry = std::shared_ptr<MySQLIndexColumnEntry>;

    explicit MySQLEditIndexWindowController(const std::shared_ptr<MySQLIndexModel>& index, QWidget* parent = nullptr);
    ~MySQLEditIndexWindowController() override;

    const QList<Column>& allColumns() const { return m_allColumns; }
    void setAllColumns(const QList<Column>& columns) { m_allColumns = columns; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }

    const QList<Entry>& columnEntries() const { return m_columnEntries; }
    Column tableColumnFromIndexColumn(const Entry& entry) const;
    // The grid's commit in the page's argument order.
    void setObjectValue(const QVariant& value, int row, const QString& identifier)
    {
        MorrowDesignerIndexSheet::setObjectValue(row, identifier, value);
    }
    bool shouldEditTableColumn(int row, const QString& identifier) const { return shouldEditCell(row, identifier); }
    QComboBox* indexTypePopupButton() const { return choicePopupButton(); }

protected:
    QString indexName() const override;
    // The kind pop-up from the index: a new one is UNIQUE.
    void loadFlags() override;
    int entryCount() const override { return int(m_columnEntries.size()); }
    QString entryName(int row) const override;
    void setEntryName(int row, const QString& name) override;
    void removeEntry(int row) override { m_columnEntries.removeAt(row); }
    void appendEntry(const QString& name) override;
    QVariant entrySize(int row) const override;
    void setEntrySize(int row, const QString& text) override;
    // A prefix length belongs to text and blob columns only.
    bool canSizeEntry(int row) const override;
    QStringList columnNames() const override;
    void storeIndex(const QString& name) override;

private:
    std::shared_ptr<MySQLIndexModel> m_editIndexEntry;
    QList<Entry> m_columnEntries;
    QList<Column> m_allColumns;
    QStringList m_tablePath;
};
