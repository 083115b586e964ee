#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDesignerTableView;
class QCheckBox;
class QLineEdit;
class SnowflakeColumnModel;
class SnowflakeIndexColumnEntry;
class SnowflakeIndexModel;

// The sheet that edits one Snowflake index: its name, unique flag and
// columns in order, one row per column plus an adding row while columns are
// left. The unique box changes the model at once; Accept writes the rest.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeEditIndexWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit SnowflakeEditIndexWindowController(std::shared_ptr<SnowflakeIndexModel> index, QWidget* parent = nullptr);
    ~SnowflakeEditIndexWindowController() override;

    void setAllColumns(const QList<std::shared_ptr<SnowflakeColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    void windowDidLoad();
    void onToggleUnique();
    void onAccept();
    void onCancel();

    int numberOfRows() const;
    // "Add column to index" or "Remove column from index", then the names the row may use.
    QStringList entriesForColumnRow(int row) const;
    QVariant objectValue(int row, const QString& identifier) const;
    // The chosen item's position in entriesForColumnRow.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    std::shared_ptr<SnowflakeColumnModel> tableColumnFromIndexColumn(const SnowflakeIndexColumnEntry& entry) const;

    const QList<std::shared_ptr<SnowflakeIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }
    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QCheckBox* uniqueButton() const { return m_uniqueButton; }
    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }

private:
    QStringList sortedColumnNames() const;
    void showAlert(const QString& message, const QString& information);

    QLineEdit* m_indexNameTextField = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    QCheckBox* m_uniqueButton = nullptr;
    std::shared_ptr<SnowflakeIndexModel> m_editIndexEntry;
    QList<std::shared_ptr<SnowflakeIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<SnowflakeColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
