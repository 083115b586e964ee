/*
 * Presents discovered SQL Server instances as a flat, read-only table of text. One list of column
 * identifiers gives the column count, the headers and the key by which cellText() picks an entry's
 * value. New rounds go through merge(), which works on a copy and hands it to setDatabases(), the
 * one place that sorts and replaces the rows. Each such change is a full model reset, so attached
 * views lose their selection.
 */
#include "ConnectionWindow/MSSQLBrowseServersModel.h"

#include <MorrowMSSQLCore/Connection/MSSQLBrowserServiceClient.h>

#include <algorithm>

namespace {

// The order is the column order. A name added here also needs a branch in cellText(), or its cells
// stay empty.
const QStringList& browseColumnIdentifiers()
{
    static const QStringList identifiers = {QStringLiteral("Host"), QStringLiteral("Instance"), QStringLiteral("Version"),
                                            QStringLiteral("Port")};
    return identifiers;
}

// The instance decides only between equal hosts: "alpha" with "Z" comes before "Beta" with "A".
bool browseRowBefore(const MSSQLBrowserServiceClientEntry& a, const MSSQLBrowserServiceClientEntry& b)
{
    const int host = a.host.compare(b.host, Qt::CaseInsensitive);
    return host != 0 ? host < 0 : a.instance.compare(b.instance, Qt::CaseInsensitive) < 0;
}

} // namespace

int MSSQLBrowseServersModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_databases.size());
}

int MSSQLBrowseServersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(browseColumnIdentifiers().size());
}

QVariant MSSQLBrowseServersModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_databases.size())
        return QVariant();
    // value() gives an empty identifier for a column out of range, for which cellText() returns an
    // empty string.
    return cellText(m_databases.at(index.row()), browseColumnIdentifiers().value(index.column()));
}

QVariant MSSQLBrowseServersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return browseColumnIdentifiers().value(section);
}

QString MSSQLBrowseServersModel::cellText(const MSSQLBrowserServiceClientEntry& entry, const QString& identifier)
{
    if (identifier.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0)
        return entry.host;
    if (identifier.compare(QLatin1String("Instance"), Qt::CaseInsensitive) == 0)
        return entry.instance;
    if (identifier.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0)
        return entry.version;
    if (identifier.compare(QLatin1String("Port"), Qt::CaseInsensitive) == 0)
        return QString::number(entry.port);
    return QString();
}

void MSSQLBrowseServersModel::setDatabases(QList<MSSQLBrowserServiceClientEntry> databases)
{
    // Sorted before the reset begins, so views never see unsorted rows. The sort is stable: rows
    // that compare equal keep their order, with shown ones before those merge() appended.
    std::stable_sort(databases.begin(), databases.end(), &browseRowBefore);
    beginResetModel();
    m_databases = std::move(databases);
    endResetModel();
}

// With A and B shown and B and C found, the result is A, B, C, where B keeps its old row data but
// has the new time. Rows missing from the round stay.
void MSSQLBrowseServersModel::merge(const QList<MSSQLBrowserServiceClientEntry>& found)
{
    QList<MSSQLBrowserServiceClientEntry> databases = m_databases;
    QList<MSSQLBrowserServiceClientEntry> additions;
    for (const MSSQLBrowserServiceClientEntry& entry : found) {
        bool shown = false;
        for (MSSQLBrowserServiceClientEntry& existing : databases) {
            if (existing.isEqual(entry)) {
                existing.lastSeen = entry.lastSeen;
                shown = true;
            }
        }
        if (!shown)
            additions.append(entry);
    }
    setDatabases(databases + additions);
}

#include "moc_MSSQLBrowseServersModel.cpp"
