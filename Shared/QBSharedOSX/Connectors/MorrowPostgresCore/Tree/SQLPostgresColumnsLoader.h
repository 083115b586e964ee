#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Tree/SQLPostgresTreeRecords.h>

#include <memory>

class MorrowDBC;
class QBError;

// The columns the tree shows below a table or view, with key, nullability,
// default, sequence and identity details.
class MORROWPOSTGRESCORE_EXPORT SQLPostgresColumnsLoader {
public:
    explicit SQLPostgresColumnsLoader(std::shared_ptr<MorrowDBC> dbc);
    // In the table's column order; after an error, what was read before it.
    // A Redshift view (kind 2) without catalogue columns is read from
    // information_schema instead.
    QList<SQLPostgresTableColumn> loadColumnsInTablePath(const QStringList& tablePath, quint64 tableType,
                                                         QBError* error = nullptr) const;
    // The sequence of a nextval(...) or curval(...) default, without quotes.
    static std::optional<QString> sequenceNameInDefault(const QString& defaultValue);
    // The identity clause of the catalogue's kind letter ("a" always, any
    // other by default, empty none).
    static std::optional<QString> identityClause(const QString& kind, const QString& start, const QString& increment);

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
