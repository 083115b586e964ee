/*
 * Declares the tree entry for one Postgres type, either a user type or an enumeration. The flag
 * given to the factory fixes the kind, and the display, loading and script methods branch on it.
 * Children arrive through loadEntriesAsync, which uses one of the two public load methods
 * depending on the kind.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryObjectType : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryObjectType"); }
    // A user type (composite or another kind) when userType is set, else an enumeration.
    static std::shared_ptr<PostgresDatabaseTreeEntryObjectType> create(const QString& typeName, const QString& schema,
                                                                       bool userType, bool displaySchema);

    const QString& typeName() const { return m_typeName; }
    const QString& schema() const { return m_schema; }
    bool userType() const { return m_userType; }

    QString displayName() const override;
    QString details() const override;
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool loadEntriesAsync(bool force) override;
    QBDatabaseTreeEntryList loadColumnsForUserType(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    QBDatabaseTreeEntryList loadEntriesForEnumType(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    // Makes a new loader on each call, so the menu item and a double-click do not share one.
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    void onDoubleClicked() override { cmdDown(); }
    void cmdDown() override;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    // The type's details query, its schema and name as literals.
    std::optional<QString> detailsQuery(const std::shared_ptr<MorrowDBC>& details, const QString& title, QBError* error) const;

    QString m_typeName;
    QString m_schema;
    // False until create or a dictionary restore sets it, so a default-built entry counts as an
    // enumeration.
    bool m_userType = false;
    // Affects displayName only; queries and scripts use the schema whatever its value.
    bool m_shouldDisplaySchema = false;
};
