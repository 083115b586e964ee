#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The scripts of functions, procedures, packages and types, rebuilt from
// ALL_SOURCE. A target is its path [owner, name]; a one-name path (an older
// saved tree) reads the current schema's unit and is dropped unqualified.
// Every CREATE script of a unit ends with a line holding "/", and every DROP
// with ";", so a drop and create script splits into exactly those two
// statements. A unit without a source gives the empty text and no error.

// CREATE and the function's source, ended by a "/" line.
class MORROWORACLE_EXPORT OracleScriptCreateFunctionQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateFunctionQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // The function's source as stored, nothing added; nothing with the error
    // when it could not be read, empty when there is none.
    static std::optional<QString> queryForFunction(const QStringList& function, const std::shared_ptr<MorrowDBC>& dbc,
                                                   QBError* error);

private:
    const QStringList m_targetFunction;
};
