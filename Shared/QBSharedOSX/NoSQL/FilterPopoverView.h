#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QWidget>

class FilterEntryRow;
class NoSQLFilterViewModel;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The filter builder: all or any, the conditions, "Add Condition". It
// rebuilds the filter text after every change of a condition, of the list
// or of the match switch.
class QBSHARED_EXPORT FilterPopoverView : public QWidget {
    Q_OBJECT

public:
    explicit FilterPopoverView(NoSQLFilterViewModel* model, QWidget* parent = nullptr);
    QList<FilterEntryRow*> rows() const { return m_rows; }
    QToolButton* allButton() const { return m_allButton; }
    QToolButton* anyButton() const { return m_anyButton; }
    QToolButton* addButton() const { return m_addButton; }
    QLabel* emptyLabel() const { return m_emptyLabel; }

private:
    void rebuildRows();
    void showMatch();

    NoSQLFilterViewModel* m_model;
    QToolButton* m_allButton;
    QToolButton* m_anyButton;
    QLabel* m_emptyLabel;
    QVBoxLayout* m_rowsLayout;
    QToolButton* m_addButton;
    QList<FilterEntryRow*> m_rows;
};
