/*
 * Declares the loader shared by composite types and enumerations, where a flag set at construction
 * picks the kind of script.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// CREATE TYPE of a composite type, or of an enumeration.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptAlterTypeQueryLoader : public MorrowQueryLoader {
public:
    PostgresScriptAlterTypeQueryLoader(const QStringList& path, bool isEnumeration, const PostgresDetailsPointer& dbc);
    ~PostgresScriptAlterTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    // Has to match the type's real kind, as loadQuery does not check it against the server.
    const bool m_isEnumeration;
};
