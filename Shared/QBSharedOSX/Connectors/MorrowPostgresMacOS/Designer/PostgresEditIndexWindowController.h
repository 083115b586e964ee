/*
 * Declares the index sheet as a set of overrides through which the shared base class reads and
 * changes the column rows. The overrides work on a private list of entries, and the model is
 * written only when storeIndex runs.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerIndexSheet.h>

#include <QList>
#include <QStringList>

#include <memory>

class PostgresColumnModel;
class PostgresIndexColumnEntry;
class PostgresIndexModel;
class QComboBox;

// The sheet that edits one index: name, method, uniqueness and columns, one
// row per column plus a trailing row that adds one. OK writes the model.
class MORROWPOSTGRESMACOS_EXPORT PostgresEditIndexWindowController : public MorrowDesignerIndexSheet {
    Q_OBJECT

public:
    explicit PostgresEditIndexWindowController(std::shared_ptr<PostgresIndexModel> index, QWidget* parent = nullptr);
    ~PostgresEditIndexWindowController() override;

    // The methods that follow USING; a new index gets the first.
    static const QStringList& indexMethods();

    // Call this before the sheet offers columns: until then columnNames is empty and
    // tableColumnFromIndexColumn finds nothing.
    void setAllColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    std::shared_ptr<PostgresColumnModel> tableColumnFromIndexColumn(const PostgresIndexColumnEntry& entry) const;

    const QList<std::shared_ptr<PostgresIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }
    QComboBox* indexTypePopupButton() const { return choicePopupButton(); }

protected:
    QString indexName() const override;
    bool isUnique() const override;
    void loadFlags() override;
    // Counts the real entries only; the trailing row that adds a column has none.
    int entryCount() const override { return int(m_columnEntries.size()); }
    QString entryName(int row) const override;
    void setEntryName(int row, const QString& name) override;
    // The row must be below entryCount, so the trailing row may not be passed.
    void removeEntry(int row) override { m_columnEntries.removeAt(row); }
    void appendEntry(const QString& name) override;
    QVariant entrySize(int row) const override;
    void setEntrySize(int row, const QString& text) override;
    bool canSizeEntry(int row) const override;
    QStringList columnNames() const override;
    void storeIndex(const QString& name) override;

private:
    // Shared with the caller, who sees the changes once storeIndex has run.
    std::shared_ptr<PostgresIndexModel> m_editIndexEntry;
    // Copies of the model's entries, made in the constructor.
    QList<std::shared_ptr<PostgresIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<PostgresColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
