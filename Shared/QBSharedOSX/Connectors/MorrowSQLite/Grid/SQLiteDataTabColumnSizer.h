#pragma once

#include "MorrowSQLiteExport.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Remembers the column widths of the SQLite data tab, one user-defaults key
// per table. Main thread only.
class MORROWSQLITE_EXPORT SQLiteDataTabColumnSizer {
public:
    SQLiteDataTabColumnSizer();
    ~SQLiteDataTabColumnSizer();

    // The widths in column order; an empty key stores nothing.
    void setSizes(const QList<double>& sizes, const QString& key);
    // The widths last stored, in this process or before; nothing for an
    // empty key or an unknown one. The older per-position dictionary form is
    // read up to its first gap and left as it is.
    std::optional<QList<double>> sizesForKey(const QString& key);

private:
    static std::optional<QList<double>> storedSizes(const QString& key);

    QHash<QString, QList<double>> m_sizes;
};
