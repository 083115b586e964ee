/*
 * Presents a list of schema changes as a flat table and writes the user's ticks straight into the
 * change objects. Columns are addressed by identifier: data, setData and flags turn a column
 * number into an identifier, and objectValue and setObjectValue do the reading and writing. The
 * changes are held by shared pointer, so anyone else holding them sees a tick at once, with
 * nothing to copy back.
 */
#include "ConfirmChangesTableModel.h"

#include <MorrowSQLite/Schema/SQLObject.h>
#include <MorrowSQLite/Schema/SQLiteChange.h>

#include <QBCore/Logging/QBLogHelper.h>

ConfirmChangesTableModel::ConfirmChangesTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ConfirmChangesTableModel::~ConfirmChangesTableModel() = default;

const QStringList& ConfirmChangesTableModel::identifiers()
{
    // The position in this list is the column number, so "apply" is column 0. The titles in
    // headerData have to keep the same order.
    static const QStringList list{QStringLiteral("apply"), QStringLiteral("object"), QStringLiteral("details")};
    return list;
}

void ConfirmChangesTableModel::setChanges(const QList<std::shared_ptr<SQLiteChange>>& changes)
{
    beginResetModel();
    m_changes = changes;
    endResetModel();
}

QVariant ConfirmChangesTableModel::objectValue(int row, const QString& identifier) const
{
    // A row outside the list gives an invalid QVariant, which views show as an empty cell.
    if (row < 0 || row >= m_changes.size())
        return QVariant();
    const std::shared_ptr<SQLiteChange>& change = m_changes.at(row);
    // A change without a target shows an empty name.
    if (identifier == QLatin1String("object"))
        return change->target() ? change->target()->displayName() : QString();
    if (identifier == QLatin1String("details"))
        return change->changeDescription();
    if (identifier == QLatin1String("apply"))
        return int(change->shouldApply());
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QStringLiteral("?");
}

// Tells no view about the change; setData emits dataChanged after calling it.
void ConfirmChangesTableModel::setObjectValue(const QVariant& value, int row, const QString& identifier)
{
    if (identifier != QLatin1String("apply")) {
        QBLog(QStringLiteral("Set object value called for: %1").arg(identifier));
        return;
    }
    if (row >= 0 && row < m_changes.size())
        m_changes.at(row)->setShouldApply(value.toBool());
}

int ConfirmChangesTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a table model.
    return parent.isValid() ? 0 : int(m_changes.size());
}

int ConfirmChangesTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(identifiers().size());
}

QVariant ConfirmChangesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const QString identifier = identifiers().value(index.column());
    if (identifier == QLatin1String("apply")) {
        if (role == Qt::CheckStateRole)
            return objectValue(index.row(), identifier).toBool() ? Qt::Checked : Qt::Unchecked;
        // Other roles get nothing, so no 0 or 1 is drawn beside the check box.
        return QVariant();
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return objectValue(index.row(), identifier);
    return QVariant();
}

bool ConfirmChangesTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // The value arrives as a Qt::CheckState, where Checked is 2: 2 stores true, while 0 and the
    // partial state 1 store false.
    setObjectValue(value.toInt() == Qt::Checked, index.row(), identifiers().value(index.column()));
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant ConfirmChangesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QStringList titles{tr("Apply"), tr("Object"), tr("Details")};
    return titles.value(section);
}

Qt::ItemFlags ConfirmChangesTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without this flag the view would draw the box but not let the user toggle it.
    if (index.isValid() && identifiers().value(index.column()) == QLatin1String("apply"))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

#include "moc_ConfirmChangesTableModel.cpp"
