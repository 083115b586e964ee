/*
 * Declares a query loader that decorates another one, keeping shared ownership of it and using the
 * connection details to format its text.
 */
#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <memory>
#include <optional>

class QBQueryLoader;

// Formats the SQL of the loader it wraps.
class QBSHARED_EXPORT MorrowDatabaseTreeQueryLoader : public MorrowQueryLoader {
public:
    // Takes over the wrapped loader's title at construction, but not its row limit, which the
    // caller sets.
    explicit MorrowDatabaseTreeQueryLoader(const std::shared_ptr<QBQueryLoader>& queryLoader,
                                           const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<QBQueryLoader>& queryLoader() const { return m_queryLoader; }
    std::optional<QString> loadQuery(QBError* error = nullptr) override;

private:
    std::shared_ptr<QBQueryLoader> m_queryLoader;
};
