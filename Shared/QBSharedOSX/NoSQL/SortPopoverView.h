#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/NoSQLFilterViewModel.h>

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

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

// The sort builder: one row per sort field, most significant first, and
// "Add Sort Field". It rewrites the sort text after every change.
class QBSHARED_EXPORT SortPopoverView : public QWidget {
    Q_OBJECT

public:
    explicit SortPopoverView(NoSQLFilterViewModel* model, QWidget* parent = nullptr);
    QList<SortEntryRow*> rows() const { return m_rows; }
    QToolButton* addButton() const { return m_addButton; }
    QLabel* emptyLabel() const { return m_emptyLabel; }

private:
    void rebuildRows();

    NoSQLFilterViewModel* m_model;
    QLabel* m_emptyLabel;
    QVBoxLayout* m_rowsLayout;
    QToolButton* m_addButton;
    QList<SortEntryRow*> m_rows;
};
