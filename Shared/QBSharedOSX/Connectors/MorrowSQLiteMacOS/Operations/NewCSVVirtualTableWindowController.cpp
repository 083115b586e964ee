/*
 * Runs the sheet that collects a CSV file and the options of the table to make from it. A path
 * enters only through setFilePath, which the open panel's callback also uses; it updates the
 * stored path, the shown text, the Create button and the proposed table name together. onAccept
 * checks path and name before it ends the sheet with OK, and onCancel ends it unchecked. Nothing
 * is read or created here: the caller takes options() and does the work.
 */
#include "Operations/NewCSVVirtualTableWindowController.h"

#include "Operations/NewCSVVirtualTableViewController.h"
#include "Operations/SQLiteCSVVirtualTable.h"

#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewCSVVirtualTableWindowController::NewCSVVirtualTableWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_options(new NewCSVVirtualTableViewController(this))
    , m_fileField(new QLineEdit(this))
    , m_chooseButton(new QPushButton(tr("Choose..."), this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_createButton(new QPushButton(tr("Create"), this))
{
    setWindowTitle(QStringLiteral("Pick a CSV file"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Pick a CSV file"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* explanation = new QLabel(tr("The table reads its rows from a UTF-8 copy of the file, kept with the "
                                      "application's data, on every query."),
                                   this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    // formLayout() builds the options' rows first, so inserting at row 0 puts the file above the
    // separator. The form takes over this parentless layout.
    auto* fileRow = new QHBoxLayout;
    // Read-only, so the shown text cannot drift from m_filePath, which is what options() returns.
    m_fileField->setReadOnly(true);
    m_fileField->setPlaceholderText(tr("No file chosen"));
    m_fileField->setMinimumWidth(320);
    fileRow->addWidget(m_fileField, 1);
    fileRow->addWidget(m_chooseButton);
    // The file's row lines up with the options' rows.
    m_options->formLayout()->insertRow(0, tr("CSV file:"), fileRow);
    layout->addWidget(m_options);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_createButton);
    layout->addLayout(buttons);
    m_createButton->setDefault(true);
    // Only setFilePath turns this on, and nothing turns it off again.
    m_createButton->setEnabled(false);

    connect(m_chooseButton, &QPushButton::clicked, this, &NewCSVVirtualTableWindowController::chooseFile);
    connect(m_cancelButton, &QPushButton::clicked, this, &NewCSVVirtualTableWindowController::onCancel);
    connect(m_createButton, &QPushButton::clicked, this, &NewCSVVirtualTableWindowController::onAccept);
    // At least 520 by 260, and larger in either direction when the contents, such as longer
    // translations, ask for more.
    resize(QSize(520, 260).expandedTo(sizeHint()));
}

NewCSVVirtualTableWindowController::~NewCSVVirtualTableWindowController() = default;

// An empty path is ignored, so an earlier choice survives. Any other path also replaces a table
// name the user has already typed, unless the file name has no base part.
void NewCSVVirtualTableWindowController::setFilePath(const QString& path)
{
    if (path.isEmpty())
        return;
    m_filePath = path;
    // Native separators are for display only; m_filePath keeps the path as it was given.
    m_fileField->setText(QDir::toNativeSeparators(path));
    m_createButton->setEnabled(true);
    m_options->panelSelectionDidChange(path);
}

void NewCSVVirtualTableWindowController::chooseFile()
{
    QBOpenPanelOptions panel;
    panel.title = QStringLiteral("Pick a CSV file");
    panel.canChooseDirectories = false;
    panel.allowsMultipleSelection = false;
    panel.nameFilters = {tr("Comma-separated text (*.csv *.CSV)")};
    // The panel answers through a callback that may come after this window is gone; the guarded
    // pointer is null by then and the answer is dropped.
    QPointer<NewCSVVirtualTableWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, panel, [self](const QStringList& paths) {
        if (self && !paths.isEmpty())
            self->setFilePath(paths.first());
    });
}

void NewCSVVirtualTableWindowController::onAccept()
{
    // The slot is public, so it can be called while the button is still off.
    if (m_filePath.isEmpty())
        return;
    QBError error;
    if (!m_options->panelValidateURL(m_filePath, &error)) {
        QBAlert alert;
        alert.messageText = error.localizedDescription();
        alert.style = QBAlert::Style::Warning;
        // The alert's answer needs only the options view, so that is what is guarded; focus goes
        // to the name, the one thing validation can refuse.
        QPointer<NewCSVVirtualTableViewController> options(m_options);
        QBDialogProvider::shared().beginAlert(this, alert, [options](int) {
            if (options)
                options->tableNameTextField()->setFocus();
        });
        return;
    }
    endSheetWithReturnCode(QBModalResponseOK);
}

void NewCSVVirtualTableWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

SQLiteCSVVirtualTableOptions NewCSVVirtualTableWindowController::options() const
{
    SQLiteCSVVirtualTableOptions options;
    options.filePath = m_filePath;
    options.seperatorText = m_options->seperatorText();
    options.encodingIndex = m_options->encodingIndex();
    options.tableName = m_options->tableName();
    // Each call makes a new unique path. Call options() once per run and pass that same object on:
    // a second call names a different copy.
    options.copyPath = SQLiteCSVVirtualTable::copyPathForTableName(SQLiteCSVVirtualTable::folderPath(), options.tableName);
    return options;
}

#include "moc_NewCSVVirtualTableWindowController.cpp"
