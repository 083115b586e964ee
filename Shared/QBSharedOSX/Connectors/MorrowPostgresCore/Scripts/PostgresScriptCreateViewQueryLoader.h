#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// The scripts of views, functions, triggers, types, sequences, indexes and
// databases. An object's path is [schema, name].

class MORROWPOSTGRESCORE_EXPORT PostgresScriptCreateViewQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptCreateViewQueryLoader(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);
    ~PostgresScriptCreateViewQueryLoader() override;
    // Never fails: an unreadable definition becomes a comment in the script.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString createQueryForView(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);
    static QString dropQueryForView(const QStringList& path, bool isMaterialized, const PostgresDetailsPointer& dbc);

private:
    const QStringList m_path;
    const bool m_isMaterialized;
};
