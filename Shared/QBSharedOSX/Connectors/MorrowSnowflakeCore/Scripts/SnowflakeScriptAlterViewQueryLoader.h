#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// The view's DDL, or a comment naming why it could not be read.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeScriptAlterViewQueryLoader : public MorrowQueryLoader {
public:
    SnowflakeScriptAlterViewQueryLoader(const QString& view, const QString& schema, std::shared_ptr<MorrowDBC> dbc);
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    static QString alterQueryForView(const QString& view, const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);
    // The DDL with every "ALTER VIEW" made "CREATE VIEW".
    static QString creationQueryForView(const QString& view, const QString& schema, const std::shared_ptr<MorrowDBC>& dbc);
    static std::optional<QString> loadQueryForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc, const QString& view,
                                                                 const QString& schema, QBError* error);

private:
    const QString m_view;
    const QString m_schema;
};
