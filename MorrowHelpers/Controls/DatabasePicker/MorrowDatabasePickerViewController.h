#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/MultiLevelPickerModel.h>

#include <QPointer>
#include <QSize>
#include <QWidget>

class MultiLevelPickerView;

// Hosts the multi-level picker; its view is built on first use.
class MORROWHELPERS_EXPORT MorrowDatabasePickerViewController : public QWidget {
    Q_OBJECT
public:
    MorrowDatabasePickerViewController(const QList<SQLDatabaseItemPtr>& rootItems,
                                       const std::optional<QStringList>& initialSelectionPathIdentifiers,
                                       MultiLevelPickerModel::SelectionCallback onSelectionChanged,
                                       MultiLevelPickerModel::SizeCallback onSizeChanged,
                                       MultiLevelPickerModel::CloseCallback onClose, QWidget* parent = nullptr);

    // Builds the picker view when it is not built yet.
    void loadView();
    MultiLevelPickerView* pickerView() const;
    QSize preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(const QSize& size) { m_preferredContentSize = size; }

private:
    QList<SQLDatabaseItemPtr> m_rootItems;
    std::optional<QStringList> m_initialSelectionPathIdentifiers;
    MultiLevelPickerModel::SelectionCallback m_onSelectionChanged;
    MultiLevelPickerModel::SizeCallback m_onSizeChanged;
    MultiLevelPickerModel::CloseCallback m_onClose;
    QPointer<MultiLevelPickerView> m_pickerView;
    QSize m_preferredContentSize;
};
