#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Export/MorrowExportableEntry.h>

#include <QAbstractItemModel>
#include <QList>
#include <QString>

#include <functional>
#include <set>

// One group of the export window's entry list: its name and its entries in
// query order. A type that comes back after another forms a second group.
struct MorrowExportGroup {
    QString name;
    QList<MorrowExportableEntryPtr> entries;
};

// The export window's entry list as an outline: groups at the top, their
// entries under them; column 0 holds the check boxes (groups show all, some
// or none of their entries checked), column 1 ("Display") the names. The
// checked entries are kept by identity.
class QBSHARED_EXPORT MorrowExportObjectsModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Column { CheckColumn = 0, DisplayColumn = 1 };

    explicit MorrowExportObjectsModel(QObject* parent = nullptr);

    const QList<MorrowExportGroup>& groups() const { return m_groups; }
    void setGroups(const QList<MorrowExportGroup>& groups);
    std::set<MorrowExportableEntryPtr>& selectedEntries() { return m_selected; }
    const std::set<MorrowExportableEntryPtr>& selectedEntries() const { return m_selected; }
    // Reloads every row (after the selection changed outside the model).
    void reloadData();

    // The group of a group row, or null.
    const MorrowExportGroup* groupAt(const QModelIndex& index) const;
    // The entry of an entry row, or null.
    MorrowExportableEntryPtr entryAt(const QModelIndex& index) const;
    // A group's box: all, some or none of its entries checked (none for an empty group).
    Qt::CheckState checkStateOfGroup(const MorrowExportGroup& group) const;

    // What a click on a row's box does; set by the window.
    void setCheckBoxAction(std::function<void(const QModelIndex&)> action) { m_checkBoxAction = std::move(action); }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<MorrowExportGroup> m_groups;
    std::set<MorrowExportableEntryPtr> m_selected;
    std::function<void(const QModelIndex&)> m_checkBoxAction;
};
