#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

#include <QStringList>

// The type's CREATE script, or a comment saying its source could not be read.
class MORROWORACLE_EXPORT OracleScriptCreateTypeQueryLoader : public MorrowQueryLoader {
public:
    OracleScriptCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc);
    ~OracleScriptCreateTypeQueryLoader() override;
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static std::optional<QString> queryForType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc,
                                               QBError* error);
    // The source with CREATE in front unless it begins with it, ended by a
    // "/" line; without a source "-- Failed to retreive source for type
    // owner.name" (the read error, if any, set beside it).
    static QString scriptForCreateType(const QStringList& type, const std::shared_ptr<MorrowDBC>& dbc, QBError* error);

private:
    const QStringList m_typePath;
};
