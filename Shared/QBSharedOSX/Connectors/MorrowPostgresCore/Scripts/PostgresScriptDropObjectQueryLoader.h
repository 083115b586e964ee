#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

// Kinds of object dropped by a one-line DROP without a catalogue read.
class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropObjectQueryLoader : public MorrowQueryLoader {
public:
    enum class Kind { Type, Sequence, Index, Database };
    // For a database the path is [name].
    PostgresScriptDropObjectQueryLoader(Kind kind, const QStringList& path, const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropObjectQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const Kind m_kind;
    const QStringList m_path;
};
