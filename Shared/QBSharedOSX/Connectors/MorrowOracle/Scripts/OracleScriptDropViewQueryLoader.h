/*
 * Keeps a view's path for loadQuery and, unlike the table, trigger and type loaders, offers no
 * static builder of its own.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};
