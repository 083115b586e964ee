/*
 * Declares the tree entry for a stored function, which adds a function name to the common entry
 * and saves and restores it with the rest.
 */
#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

class MORROWMYSQLMACOS_EXPORT MySQLDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MySQLDatabaseTreeEntryFunction"); }
    static std::shared_ptr<MySQLDatabaseTreeEntryFunction> create(const QString& displayName, const QString& functionName);
    const QString& functionName() const { return m_functionName; }
    void setFunctionName(const QString& name) { m_functionName = name; }
    QIcon image() const override;
    /* Goes through the virtual cmdDown, so a double click and the keyboard command stay the same
       action even if a subclass overrides it. */
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_functionName;
};
