/*
 * Declares the loader that yields a view's DROP and CREATE as one script.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

class MORROWORACLE_EXPORT OracleScriptDropAndCreateViewQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptDropAndCreateViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptDropAndCreateViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    /* Holds the path of the view, despite its name; it goes to both halves. */
    const QStringList m_tablePath;
};
