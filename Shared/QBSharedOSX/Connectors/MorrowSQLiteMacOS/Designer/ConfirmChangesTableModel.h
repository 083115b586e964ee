#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <memory>

class SQLiteChange;

// The list of the confirmation sheet: one row per change, its columns by
// identifier "object", "details" and "apply" (a check box).
class MORROWSQLITEMACOS_EXPORT ConfirmChangesTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ConfirmChangesTableModel(QObject* parent = nullptr);
    ~ConfirmChangesTableModel() override;

    static const QStringList& identifiers();
    void setChanges(const QList<std::shared_ptr<SQLiteChange>>& changes);
    // By identifier; any other answers "?" and is logged.
    QVariant objectValue(int row, const QString& identifier) const;
    // Only "apply" is taken.
    void setObjectValue(const QVariant& value, int row, const QString& identifier);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<std::shared_ptr<SQLiteChange>> m_changes;
};
