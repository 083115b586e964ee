/*
 * Declares the loader that scripts the drop of one routine.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include "PostgresScriptTableQueryLoaders.h"

#include <QStringList>

#include <utility>

class MORROWPOSTGRESCORE_EXPORT PostgresScriptDropFunctionQueryLoader : public MorrowQueryLoader {
public:
    // kind "p" is a procedure.
    PostgresScriptDropFunctionQueryLoader(const QStringList& path, const QString& argumentTypes, const QString& kind,
                                          const PostgresDetailsPointer& dbc);
    ~PostgresScriptDropFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    const QStringList m_path;
    // SQL text of the types between the parentheses, without the parentheses themselves; empty for
    // a routine that takes no arguments.
    const QString m_argumentTypes;
    // The raw one-letter code; loadQuery translates it into the SQL keyword.
    const QString m_kind;
};
