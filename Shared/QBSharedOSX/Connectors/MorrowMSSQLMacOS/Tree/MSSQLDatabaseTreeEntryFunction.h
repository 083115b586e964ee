#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryFunction"); }
    static std::shared_ptr<MSSQLDatabaseTreeEntryFunction> create(const QString& displayName, const QString& schema,
                                                                  const QString& functionName);
    QString schema;
    QString functionName;
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
