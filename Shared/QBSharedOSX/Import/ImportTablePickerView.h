#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Import/ImportTableGroup.h>

#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

// The pop-up with which the user picks the import's target: "New table",
// a separator, then the tables grouped by schema (headed only when there are
// two groups or more). The selection is a table's dotted display path, or
// "__new_table__".
class QBSHARED_EXPORT ImportTablePickerView : public QComboBox {
    Q_OBJECT

public:
    explicit ImportTablePickerView(QWidget* parent = nullptr);

    // Replaces the groups and keeps the bound selection.
    void setGroups(const QList<ImportTableGroup>& groups);
    const QList<ImportTableGroup>& groups() const { return m_groups; }
    const QString& selectedTableID() const { return m_selectedTableID; }
    void setSelectedTableID(const QString& id);
    // Called when the user picks an entry, with its identifier.
    void setOnSelectionChanged(std::function<void(const QString&)> handler) { m_onSelectionChanged = std::move(handler); }

private:
    void showSelection();

    QList<ImportTableGroup> m_groups;
    QString m_selectedTableID;
    std::function<void(const QString&)> m_onSelectionChanged;
    bool m_rebuilding = false;
};
