#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/FilterEntryModel.h>

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// One condition of the filter builder: on/off, field, operator, value (only
// for operators that take one) and remove. Half opacity while off.
class QBSHARED_EXPORT FilterEntryRow : public QWidget {
    Q_OBJECT

public:
    FilterEntryRow(FilterEntryPointer entry, const QStringList& columns, std::function<void()> onDelete,
                   QWidget* parent = nullptr);
    const FilterEntryPointer& entry() const { return m_entry; }
    QCheckBox* enabledBox() const { return m_enabledBox; }
    QComboBox* fieldMenu() const { return m_fieldMenu; }
    QComboBox* operatorMenu() const { return m_operatorMenu; }
    QLineEdit* valueField() const { return m_valueField; }
    QToolButton* removeButton() const { return m_removeButton; }
    qreal opacity() const;

private:
    void refresh();

    FilterEntryPointer m_entry;
    QCheckBox* m_enabledBox;
    QComboBox* m_fieldMenu;
    QComboBox* m_operatorMenu;
    QLineEdit* m_valueField;
    QToolButton* m_removeButton;
};
