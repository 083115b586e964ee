#pragma once

#include "QBSharedExport.h"

#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>

#include <QPointer>
#include <QTableWidget>

#include <optional>

class ImportColumnMappingViewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The middle of the mapping sheet: one row per column mapping with its
// source (and the source editor in a popover), its target column, type,
// NULL flag and primary-key flag. Edits go straight into the shared mapping
// objects and the model's creation table, then raise the model's version.
class QBSHARED_EXPORT ImportColumnMappingTable : public QTableWidget {
    Q_OBJECT

public:
    enum Column { sourceColumn = 0, targetColumn, typeColumn, allowsNullColumn, primaryKeyColumn };

    explicit ImportColumnMappingTable(ImportColumnMappingViewModel* model, QWidget* parent = nullptr);
    ~ImportColumnMappingTable() override;

    // Reads the model again; rows are rebuilt only when their mappings or the mode changed.
    void refresh();

    std::optional<qsizetype> selectedRowID() const { return m_selectedRowID; }
    void setSelectedRowID(std::optional<qsizetype> id);
    std::optional<qsizetype> popoverRowID() const { return m_popoverRowID; }
    // Opens the source editor of that row (closing another), or closes it.
    void setPopoverRowID(std::optional<qsizetype> id);
    QWidget* popover() const { return m_popover; }

    // The widgets of one row, for tests.
    QLabel* sourceLabel(int row) const;
    QToolButton* sourceButton(int row) const;
    QComboBox* targetMenu(int row) const;
    QLineEdit* nameField(int row) const;
    QLineEdit* typeField(int row) const;
    QLabel* typeLabel(int row) const;
    QCheckBox* allowsNullBox(int row) const;
    QCheckBox* primaryKeyBox(int row) const;
    QLabel* primaryKeyIcon(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets;
    void rebuildRows();
    void updateRow(int row);
    void showSource(const RowWidgets& widgets);
    QBImportTableColumnModelPtr creationColumn(qsizetype id) const;

    ImportColumnMappingViewModel* m_model;
    QList<RowWidgets*> m_rows;
    QList<QBImportColumnMappingPtr> m_shownMappings;
    bool m_shownNewTableMode = false;
    QStringList m_shownTargetNames;
    std::optional<qsizetype> m_selectedRowID;
    std::optional<qsizetype> m_popoverRowID;
    QPointer<QWidget> m_popover;
};
