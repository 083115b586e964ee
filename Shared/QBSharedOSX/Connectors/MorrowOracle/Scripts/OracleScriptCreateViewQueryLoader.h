#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

    // The view's query from "View_ViewSourceByName", formatted; a query that
    // does not begin with CREATE ... VIEW becomes
    // CREATE OR REPLACE VIEW "schema"."name" AS and the query.
    static std::optional<QString> creationQueryForPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                       QBError* error);
    // "DROP VIEW path;".
    static QString dropQueryForPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc);

private:
    const QStringList m_path;
};
