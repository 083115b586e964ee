#pragma once

#include "QBSharedExport.h"

#include <QWidget>

class ImportColumnMappingTable;
class ImportColumnMappingViewModel;
class ImportTablePickerView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QComboBox;
class QStackedWidget;

// The content of the import mapping sheet: the target-table header, the
// mapping table (or "Loading tables..."), the batch size, insert mode and
// the three buttons, a progress overlay while the import runs, and the
// "Error" alert. Everything it shows lives in the model.
class QBSHARED_EXPORT ImportColumnMappingView : public QWidget {
    Q_OBJECT

public:
    explicit ImportColumnMappingView(ImportColumnMappingViewModel* model, QWidget* parent = nullptr);

    // Reads every shown value from the model.
    void refresh();
    // "Import 25 rows into:"
    static QString rowCountLabel(qsizetype rows);
    // The bar's value for a progress, limited to 0...100 (not a number: 0).
    static int clampedProgress(double progress);

    ImportColumnMappingViewModel* model() const { return m_model; }
    QCheckBox* truncateBox() const { return m_truncateBox; }
    QLabel* rollbackWarningLabel() const { return m_rollbackWarningLabel; }
    QLabel* rowsLabel() const { return m_rowsLabel; }
    ImportTablePickerView* tablePicker() const { return m_tablePicker; }
    QWidget* loadingView() const { return m_loadingView; }
    ImportColumnMappingTable* mappingTable() const { return m_mappingTable; }
    QLineEdit* batchSizeField() const { return m_batchSizeField; }
    QLabel* insertModeLabel() const { return m_insertModeLabel; }
    QComboBox* insertModeMenu() const { return m_insertModeMenu; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* generateButton() const { return m_generateButton; }
    QPushButton* importButton() const { return m_importButton; }
    QWidget* progressOverlay() const { return m_overlay; }
    QLabel* progressTitle() const { return m_progressTitle; }
    QLabel* progressLabel() const { return m_progressLabel; }
    QProgressBar* progressBar() const { return m_progressBar; }
    // The overlay's own Cancel: the bar's buttons lie under the overlay.
    QPushButton* progressCancelButton() const { return m_progressCancelButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showErrorIfNeeded();

    ImportColumnMappingViewModel* m_model;
    QCheckBox* m_truncateBox;
    QLabel* m_rowsLabel;
    QLabel* m_rollbackWarningLabel;
    ImportTablePickerView* m_tablePicker;
    QStackedWidget* m_middle;
    QWidget* m_loadingView;
    ImportColumnMappingTable* m_mappingTable;
    QLineEdit* m_batchSizeField;
    QLabel* m_insertModeLabel;
    QComboBox* m_insertModeMenu;
    QPushButton* m_cancelButton;
    QPushButton* m_generateButton;
    QPushButton* m_importButton;
    QWidget* m_overlay;
    QLabel* m_progressTitle;
    QLabel* m_progressLabel;
    QProgressBar* m_progressBar;
    QPushButton* m_progressCancelButton;
    bool m_alertShown = false;
};
