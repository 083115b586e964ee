#include "Controls/DatabasePicker/MorrowDatabasePickerViewController.h"

#include "Controls/DatabasePicker/MultiLevelPickerView.h"

#include <QVBoxLayout>

MorrowDatabasePickerViewController::MorrowDatabasePickerViewController(
    const QList<SQLDatabaseItemPtr>& rootItems, const std::optional<QStringList>& initialSelectionPathIdentifiers,
    MultiLevelPickerModel::SelectionCallback onSelectionChanged, MultiLevelPickerModel::SizeCallback onSizeChanged,
    MultiLevelPickerModel::CloseCallback onClose, QWidget* parent)
    : QWidget(parent)
    , m_rootItems(rootItems)
    , m_initialSelectionPathIdentifiers(initialSelectionPathIdentifiers)
    , m_onSelectionChanged(std::move(onSelectionChanged))
    , m_onSizeChanged(std::move(onSizeChanged))
    , m_onClose(std::move(onClose))
{
}

MultiLevelPickerView* MorrowDatabasePickerViewController::pickerView() const
{
    return m_pickerView;
}

void MorrowDatabasePickerViewController::loadView()
{
    if (m_pickerView)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pickerView = new MultiLevelPickerView(m_rootItems, m_initialSelectionPathIdentifiers, m_onSelectionChanged,
                                            m_onSizeChanged, m_onClose, this);
    layout->addWidget(m_pickerView);
    setFocusProxy(m_pickerView);
}

#include "moc_MorrowDatabasePickerViewController.cpp"
