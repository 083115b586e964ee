#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

// Leaves of the schema sections.

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryFunction"); }
    void initWithDisplayName(const QString& displayName, const QString& functionName, const QString& detailsDisplay);
    QString displayName() const override { return m_displayName; }
    void setDisplayName(const QString& value) override { m_displayName = value; }
    // Wrapped in parentheses unless empty.
    void setFunctionDetails(const QString& text);
    const QString& functionName() const { return m_functionName; }
    void setFunctionName(const QString& name) { m_functionName = name; }
    const QString& owner() const { return m_owner; }
    void setOwner(const QString& owner) { m_owner = owner; }
    // [owner, function name] for the scripts.
    QStringList path() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_displayName;
    QString m_functionName;
    QString m_owner;
};
