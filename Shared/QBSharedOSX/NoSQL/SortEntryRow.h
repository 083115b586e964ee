#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/SortEntryModel.h>

#include <QWidget>

#include <functional>

class QComboBox;
class QToolButton;

// One field of the sort builder: field, direction, remove.
class QBSHARED_EXPORT SortEntryRow : public QWidget {
    Q_OBJECT

public:
    SortEntryRow(SortEntryPointer entry, const QStringList& columns, std::function<void()> onDelete,
                 QWidget* parent = nullptr);
    const SortEntryPointer& entry() const { return m_entry; }
    QComboBox* fieldMenu() const { return m_fieldMenu; }
    QComboBox* directionMenu() const { return m_directionMenu; }
    QToolButton* removeButton() const { return m_removeButton; }

private:
    void refresh();

    SortEntryPointer m_entry;
    QComboBox* m_fieldMenu;
    QComboBox* m_directionMenu;
    QToolButton* m_removeButton;
};
