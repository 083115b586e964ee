#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportRowStream.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <QStringList>
#include <QVariantList>

#include <memory>

class ImportColumnMappingView;
class ImportColumnMappingViewModel;
class MorrowDBC;

// The import mapping sheet: builds its window in code around the mapping
// view, owns the model, passes the opener's settings through to it and ends
// the sheet with the code the model reports (1 imported or scripted, 0
// cancelled).
class QBSHARED_EXPORT ImportColumnMappingWindowController : public QBWindowController {
    Q_OBJECT

public:
    ImportColumnMappingWindowController(const QString& importSourceTitle, const QStringList& columnNames,
                                        QWidget* parent = nullptr);
    ~ImportColumnMappingWindowController() override;

    ImportColumnMappingViewModel* viewModel() const { return m_viewModel; }
    ImportColumnMappingView* contentView() const { return m_view; }

    bool treatEmptyStringsAsNull() const;
    void setTreatEmptyStringsAsNull(bool value);
    void setTreatNullTextsAsNull(bool value);
    bool canMapToColumnIndex() const;
    void setCanMapToColumnIndex(bool value);
    const QList<QVariantList>& dataRows() const;
    void setDataRows(const QList<QVariantList>& rows);
    void setRowStream(QBImportRowStreamPtr stream, qsizetype rowCount, QList<QBCSVDataTypeDetectorResult> types);
    const std::shared_ptr<MorrowDBC>& dbConnectionDetails() const;
    // Must be set before the sheet is shown.
    void setDbConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc);
    const QStringList& defaultTablePath() const;
    void setDefaultTablePath(const QStringList& path);
    // The source file's name without folder and extension.
    void setSourceName(const QString& name);
    const QBImportTableModelPtr& selectedTable() const;
    // The script written instead of importing; empty otherwise.
    const QString& generatedSQLURL() const;

    // Escape goes through the model's cancel.
    void reject() override;

private:
    ImportColumnMappingViewModel* m_viewModel;
    ImportColumnMappingView* m_view;
};
