#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

// The sections below a table: each loads one kind of detail of its table.
class MORROWMSSQLMACOS_EXPORT MSSQLTableSection : public QBDatabaseTreeCatalogSection {
public:
    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& path) { m_tablePath = path; }
    QString schema() const { return m_tablePath.value(0); }
    QString tableName() const { return m_tablePath.value(m_tablePath.size() - 1); }
    QMenu* menu(QWidget* parent) override;
    // A failed reload keeps the rows it showed beside the error entry.
    QBDatabaseTreeLoading::Finish finisher() const override { return QBDatabaseTreeLoading::errorBesideShown; }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

protected:
    // The named query's rows made into leaves; a failure reported under the domain.
    QBDatabaseTreeEntryList rowsOf(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const QString& domain,
                                   const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error);

private:
    QStringList m_tablePath;
};
