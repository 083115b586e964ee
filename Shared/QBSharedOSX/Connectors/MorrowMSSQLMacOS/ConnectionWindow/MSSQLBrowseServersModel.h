#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLCore/Connection/MSSQLBrowserServiceClient.h>

#include <QAbstractTableModel>

// The instances the sheet lists, sorted by host and then instance, each
// ignoring case. Rows are never removed while the sheet is shown.
class MORROWMSSQLMACOS_EXPORT MSSQLBrowseServersModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<MSSQLBrowserServiceClientEntry>& databases() const { return m_databases; }
    void setDatabases(QList<MSSQLBrowserServiceClientEntry> databases);
    // A round's entries: a shown one equal to an entry takes its last-seen
    // time, the others are added.
    void merge(const QList<MSSQLBrowserServiceClientEntry>& found);
    // The cell text of the column identifier ("Host", "Instance", "Version", "Port", any case).
    static QString cellText(const MSSQLBrowserServiceClientEntry& entry, const QString& identifier);

private:
    QList<MSSQLBrowserServiceClientEntry> m_databases;
};
