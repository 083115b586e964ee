/*
 * Declares the tree entry of one stored procedure, which keeps three strings and derives its cell,
 * its script path and its menu from them.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QStringList>

#include <memory>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryStoredProcedure : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryStoredProcedure"); }
    void initWithDisplayName(const QString& displayName, const QString& procedureName, const QString& argumentDisplay);
    const QString& procedureName() const { return m_procedureName; }
    const QString& procedureArgumentDisplay() const { return m_procedureArgumentDisplay; }
    // Changes only the cell text and the saved form; the script path does not depend on the
    // arguments.
    void setProcedureArgumentDisplay(const QString& text) { m_procedureArgumentDisplay = text; }
    const QString& owner() const { return m_owner; }
    // Needed after initWithDisplayName, which takes no owner; a restored entry gets it from the
    // dictionary.
    void setOwner(const QString& owner) { m_owner = owner; }
    // [owner, procedure name] for the scripts.
    QStringList path() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    // The procedure's name and "(arguments)", or "(no arguments)".
    bool prepareCell(QVariantMap* cell) override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_procedureName;
    // Held without surrounding parentheses; empty means that the cell says there are no arguments.
    QString m_procedureArgumentDisplay;
    // Goes in front of the procedure name in path().
    QString m_owner;
};
