/*
 * Declares the view loader, which keeps the path and leaves all reading to loadQuery.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

/* The server kind is looked up in loadQuery, so callers use this one class for Redshift too. */
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterViewQueryLoader(const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterViewQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
};
