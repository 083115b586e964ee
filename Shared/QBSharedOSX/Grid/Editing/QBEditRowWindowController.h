#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Controls/QBHorizontalResizer.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QBEditRowColumn;
class QBEditRowHelper;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTableWidget;

// The edit-row sheet: one table row as a list of fields, one line per
// column, whose values the user types, sets to NULL or DEFAULT, imports
// from or exports to a file, and looks at as text, image or hex dump. The
// connector's edit-row helper knows the database; the window edits the
// helper's columns in place. With performChangesOnApply off, Accept only
// ends the sheet with 1 and the opener copies the modified fields.
class QBSHARED_EXPORT QBEditRowWindowController : public QBWindowController, public QBHorizontalResizerProtocol {
    Q_OBJECT

public:
    static constexpr qsizetype maximumShownBytes = 1024;
    static constexpr double minimumLoadingDuration = 1.0;

    // The file chooser for exports; answers an empty path when cancelled.
    using SavePathProvider = std::function<void(QWidget* parent, const QString& title, std::function<void(const QString&)>)>;

    explicit QBEditRowWindowController(QWidget* parent = nullptr);
    ~QBEditRowWindowController() override;

    void setEditRowHelper(std::shared_ptr<QBEditRowHelper> helper) { m_editRowHelper = std::move(helper); }
    const std::shared_ptr<QBEditRowHelper>& editRowHelper() const { return m_editRowHelper; }
    bool performChangesOnApply() const { return m_performChangesOnApply; }
    void setPerformChangesOnApply(bool value) { m_performChangesOnApply = value; }
    void setSavePathProvider(SavePathProvider provider) { m_savePathProvider = std::move(provider); }

    // Builds and starts loading; called by the first show.
    void windowDidLoad();
    bool isLoaded() const { return m_ready; }

    // The text of a field's value in the list ("Value" column).
    static QString valueText(const QBEditRowColumn& column);
    // The bytes an export writes; none for a kind without a byte form.
    static std::optional<QByteArray> previewData(const QVariant& value);
    // What importing bytes stores: a number or text for UTF-8, else the bytes.
    static QVariant importedValue(const QByteArray& bytes);
    // The imported value of the file's content; nothing when it cannot be
    // read, which an alert on the parent says.
    static std::optional<QVariant> importedValueOfFile(const QString& path, QWidget* alertParent);

    // Actions.
    void onAccept();
    void onCancel();
    void onNull();
    void onDefault();
    void onImport();
    void onExport();
    void onClear();
    void importFromFile(const QString& path);
    bool exportToFile(const QString& path);
    void selectField(int row);
    void updateSelection();
    void toggleUIEnabled(bool enabled);
    void showLoadingOverlayWithMessage(const QString& message = QString());
    void hideLoadingOverlay();
    void storeWindowState();
    void restoreWindowState();
    // The divider position bounded to between a fifth and two thirds of the split's height.
    static int constrainedDividerPosition(int proposed, int splitHeight);
    void horizontalRulerDraggedToPoint(QBHorizontalResizer* resizer, const QPointF& point) override;

    QTableWidget* columnsTableView() const { return m_columnsTableView; }
    QPlainTextEdit* previewTextView() const { return m_previewTextView; }
    QPlainTextEdit* hexTextView() const { return m_hexTextView; }
    QLabel* previewImageView() const { return m_previewImageView; }
    QPushButton* nullButton() const { return m_nullButton; }
    QPushButton* defaultButton() const { return m_defaultButton; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    QPushButton* clearButton() const { return m_clearButton; }
    QTabBar* tabBar() const { return m_tabBar; }
    QSplitter* splitView() const { return m_splitView; }
    QFrame* loadingOverlay() const { return m_loadingOverlay; }

Q_SIGNALS:
    void columnsLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    // Return in the value field ends the field's edit (Shift+Return starts
    // a new line); typing on the list of fields edits the selected one.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildInterface();
    void reloadFieldList();
    void textDidChange();
    std::shared_ptr<QBEditRowColumn> selectedColumn() const;
    void showHex(const QByteArray& bytes);
    void setPreviewText(const QString& text, bool readOnly, const QColor& color = QColor());
    void endWithCode(int code);

    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_nullButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QSplitter* m_splitView = nullptr;
    QTableWidget* m_columnsTableView = nullptr;
    QWidget* m_detailsView = nullptr;
    QTabBar* m_tabBar = nullptr;
    QBHorizontalResizer* m_horizontalResizer = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QPlainTextEdit* m_previewTextView = nullptr;
    QLabel* m_previewImageView = nullptr;
    QPlainTextEdit* m_hexTextView = nullptr;
    bool m_performChangesOnApply = true;
    std::shared_ptr<QBEditRowHelper> m_editRowHelper;
    QFrame* m_loadingOverlay = nullptr;
    QProgressBar* m_loadingOverlaySpinner = nullptr;
    QLabel* m_loadingOverlayLabel = nullptr;
    SavePathProvider m_savePathProvider;
    bool m_loaded = false;
    bool m_ready = false;
    bool m_updatingPreview = false;
};
