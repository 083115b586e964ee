/*
 * Fills a combo box from table groups and keeps the chosen table by identifier rather than by
 * position. Each rebuild or outside change of the selection ends in showSelection(), which looks
 * the identifier up again. Only a pick by the user reaches the handler.
 */
#include "ImportTablePickerView.h"

#include "Import/ImportColumnMappingViewModel.h"
#include "Import/ImportTableGroup.h"

#include <QStandardItemModel>
#include <algorithm>

ImportTablePickerView::ImportTablePickerView(QWidget* parent)
    : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setGroups({});
    // activated is emitted for user picks only, so setCurrentIndex() in showSelection() cannot
    // call the handler back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString id = itemData(index).toString();
        // Separators and headings carry no identifier, and picking the current entry again changes
        // nothing.
        if (id.isEmpty() || id == m_selectedTableID)
            return;
        m_selectedTableID = id;
        if (m_onSelectionChanged)
            m_onSelectionChanged(id);
    });
}

void ImportTablePickerView::setGroups(const QList<ImportTableGroup>& groups)
{
    m_groups = groups;
    m_rebuilding = true;
    // Clearing drops the current index but not m_selectedTableID, from which showSelection()
    // restores the choice below.
    clear();
    addItem(tr("New table"), ImportColumnMappingViewModel::newTableID);
    insertSeparator(count());
    auto* itemModel = qobject_cast<QStandardItemModel*>(model());
    const bool headed = groups.size() >= 2;
    for (const ImportTableGroup& group : groups) {
        if (headed) {
            addItem(group.name);
            // A heading, not a choice.
            if (itemModel) {
                QStandardItem* item = itemModel->item(count() - 1);
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
        }
        for (const auto& table : group.tables)
            addItem(table->name(), table->display());
    }
    m_rebuilding = false;
    showSelection();
}

void ImportTablePickerView::setSelectedTableID(const QString& id)
{
    m_selectedTableID = id;
    showSelection();
}

void ImportTablePickerView::showSelection()
{
    // A value that names no entry shows nothing chosen.
    setCurrentIndex(findData(m_selectedTableID));
}

#include "moc_ImportTablePickerView.cpp"
