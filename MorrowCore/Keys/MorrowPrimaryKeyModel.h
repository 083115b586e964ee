#pragma once

#include "MorrowCoreExport.h"

#include <QStringList>

// A table's primary-key columns as the connector produced them.
class MORROWCORE_EXPORT MorrowPrimaryKeyModel {
public:
    explicit MorrowPrimaryKeyModel(const QStringList& primaryKeys);

    const QStringList& primaryKeys() const { return m_primaryKeys; }

private:
    const QStringList m_primaryKeys;
};
