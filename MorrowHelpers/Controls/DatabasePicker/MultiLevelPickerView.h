#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/MultiLevelPickerModel.h>

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Shows an item tree as columns side by side, one per level, in the manner
// of a column browser, driven by mouse and keyboard. Typing narrows the
// focused column to the items whose names contain the typed text.
class MORROWHELPERS_EXPORT MultiLevelPickerView : public QWidget {
    Q_OBJECT
public:
    MultiLevelPickerView(const QList<SQLDatabaseItemPtr>& rootItems, const std::optional<QStringList>& initialIdentifiers,
                         MultiLevelPickerModel::SelectionCallback onSelectionChanged,
                         MultiLevelPickerModel::SizeCallback onSizeChanged, MultiLevelPickerModel::CloseCallback onClose,
                         QWidget* parent = nullptr);
    ~MultiLevelPickerView() override;

    MultiLevelPickerModel& model() { return m_model; }
    // The list of column L, or null when the column shows its empty message.
    QListWidget* columnList(int level) const;
    QLabel* columnMessage(int level) const;
    QLabel* columnTitle(int level) const;
    QWidget* clearButton(int level) const;
    QLabel* footer() const { return m_footer; }
    // Rebuilds the columns from the model.
    void refresh();

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Column;
    QWidget* buildColumn(int level, const QStringList& titles);

    MultiLevelPickerModel m_model;
    QHBoxLayout* m_columnsLayout = nullptr;
    QLabel* m_footer = nullptr;
    QList<Column*> m_columns;
    bool m_appeared = false;
};
