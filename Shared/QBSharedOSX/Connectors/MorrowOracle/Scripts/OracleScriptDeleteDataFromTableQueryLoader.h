#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QList>
#include <QStringList>
#include <QVariantList>

// One DELETE per row naming every column. Oracle stores '' as NULL, so an
// empty text is matched with IS NULL like a NULL.
class MORROWORACLE_EXPORT OracleScriptDeleteDataFromTableQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDeleteDataFromTableQueryLoader(const QStringList& tablePath, const QStringList& columns,
                                               const QList<QVariantList>& data, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDeleteDataFromTableQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_tablePath;
    const QStringList m_columns;
    const QList<QVariantList> m_data;
};
