#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Tree/PostgresDatabaseTreeSupport.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntryFunction : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntryFunction"); }
    // The argument list without parentheses; empty for none.
    static std::shared_ptr<PostgresDatabaseTreeEntryFunction> create(const QStringList& functionPath, const QString& oid,
                                                                     const QString& overload, bool displaySchema,
                                                                     const QString& proKind);

    const QStringList& functionPath() const { return m_functionPath; }
    const QString& functionOverload() const { return m_functionOverload; }
    void setFunctionOverload(const QString& overload) { m_functionOverload = overload; }
    const QString& oid() const { return m_oid; }
    const std::optional<QString>& proKind() const { return m_proKind; }
    bool isProcedure() const { return m_proKind == QStringLiteral("p"); }
    // Listed with the functions; no definition script to alter.
    bool isAggregate() const { return m_proKind == QStringLiteral("a"); }

    QString displayName() const override;
    QIcon image() const override;
    std::optional<QString> dragDropString() const override { return displayName(); }
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    bool prepareCell(QVariantMap* cell) override;
    void onDoubleClicked() override { cmdDown(); }
    // Opens the routine's CREATE OR REPLACE script in a new query tab.
    void cmdDown() override;
    std::shared_ptr<QBQueryLoader> queryLoaderForAlter() const;
    QMenu* menu(QWidget* parent) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_functionPath;
    QString m_functionOverload;
    QString m_oid;
    std::optional<QString> m_proKind;
    bool m_shouldDisplaySchema = false;
};
