#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowPostgresCore/Designer/PostgresColumnModel.h>

#include <QList>
#include <QStringList>

class QBError;

// What the table designer loads of a table [schema, table]; a one-element
// path is a table of the first schema on the search path. Every load returns
// what it built, also when it reports an error.
class MORROWPOSTGRESCORE_EXPORT PostgresAlterColumnsLogic {
public:
    PostgresAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);
    QList<std::shared_ptr<PostgresColumnModel>> loadColumns(QBError* error) const;

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
