#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// A connector's named catalogue query, filled through its own escaper: the
// one way code reads a query of the details' loader with values in it.
class MORROWCORE_EXPORT MorrowNamedQuery {
public:
    using Values = QHash<QString, MorrowQueryTemplateValue>;

    // The query of the title with its placeholders filled in one pass
    // (MorrowQueryTemplate); nothing and the error without details or a
    // loader, for an unknown title, or for a placeholder without a value.
    static std::optional<QString> filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                              const Values& values, QBError* error = nullptr);
};
