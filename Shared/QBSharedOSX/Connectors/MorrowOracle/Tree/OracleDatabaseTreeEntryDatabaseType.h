#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleObjectEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

// A user-defined type [owner, name], shown by its name.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntryDatabaseType : public OracleObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryDatabaseType"); }
    void initWithTypePath(const QStringList& path) { m_typePath = path; }
    const std::optional<QStringList>& typePath() const { return m_typePath; }
    QString displayName() const override;
    QIcon image() const override;
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    std::optional<QStringList> m_typePath;
};
