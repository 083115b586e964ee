#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

#include <memory>

class MorrowDesignerTableView;
class PostgresColumnModel;
class PostgresIndexColumnEntry;
class PostgresIndexModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The sheet that edits one index: name, method, uniqueness and columns, one
// row per column plus a trailing row that adds one. OK writes the model.
class MORROWPOSTGRESMACOS_EXPORT PostgresEditIndexWindowController : public QBWindowController {
    Q_OBJECT

public:
    explicit PostgresEditIndexWindowController(std::shared_ptr<PostgresIndexModel> index, QWidget* parent = nullptr);
    ~PostgresEditIndexWindowController() override;

    // The methods that follow USING; a new index gets the first.
    static const QStringList& indexMethods();

    void setAllColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns) { m_allColumns = columns; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    // Fills the controls from the model.
    void windowDidLoad();
    void onAccept();
    void onCancel();

    // The column grid: entries, then the add row while columns are left.
    int numberOfRows() const;
    // The popup's titles: "Add column to index" or "Remove column from index",
    // then the columns the row may use.
    QStringList entriesForColumnRow(int row) const;
    QVariant objectValue(int row, const QString& identifier) const;
    // "Column": the chosen item's position in entriesForColumnRow; "Size": the text.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    bool shouldEditCell(int row, const QString& identifier) const;
    std::shared_ptr<PostgresColumnModel> tableColumnFromIndexColumn(const PostgresIndexColumnEntry& entry) const;
    void disableUI();
    void enableUI();

    const QList<std::shared_ptr<PostgresIndexColumnEntry>>& columnEntries() const { return m_columnEntries; }
    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QComboBox* indexTypePopupButton() const { return m_indexTypePopupButton; }
    QCheckBox* uniqueButton() const { return m_uniqueButton; }
    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }

private:
    QStringList sortedColumnNames() const;
    void showAlert(const QString& message, const QString& information);

    QLineEdit* m_indexNameTextField = nullptr;
    QComboBox* m_indexTypePopupButton = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    QCheckBox* m_uniqueButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
    std::shared_ptr<PostgresIndexModel> m_editIndexEntry;
    QList<std::shared_ptr<PostgresIndexColumnEntry>> m_columnEntries;
    QList<std::shared_ptr<PostgresColumnModel>> m_allColumns;
    QStringList m_tablePath;
};
