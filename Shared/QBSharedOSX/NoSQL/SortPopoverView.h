#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QWidget>

class NoSQLFilterViewModel;
class QLabel;
class QToolButton;
class QVBoxLayout;
class SortEntryRow;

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
