#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <memory>
#include <optional>

// The one child standing in for children that failed to load.
class QBSHARED_EXPORT QBDatabaseTreeEntryErrorDetails : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("QBDatabaseTreeEntryErrorDetails"); }
    // For an entry rebuilt from a saved tree, the saved description alone (null
    // from a tree saved without one).
    const std::optional<QBError>& errorDetails() const { return m_errorDetails; }
    void setErrorDetails(const QBError& error) { m_errorDetails = error; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
    bool canHaveChildren() const override { return false; }
    double tableCellHeight() const override { return 23; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowErrorDetailsTableCellView"); }
    QIcon image() const override;
    bool prepareCell(QVariantMap* cell) override;
    void onDoubleClicked() override;
    QMenu* menu(QWidget* parent) override;

private:
    std::optional<QBError> m_errorDetails;
};
