/*
 * Fills a form from a stored SQLite connection and writes it back to the shared connection store.
 * setRecentConnection loads the fields and keeps a copy of the connection, whose id decides later
 * whether a save reuses an entry's id or makes a new one. Saving reads the fields into a details
 * object with a temporary id, stores a new connection record, and then puts that record's id on
 * the details. The tab colour is saved last, because it is filed under that final id. Choosing no
 * file and cancelling both end the sheet with the cancel code, while a refused save leaves it
 * open.
 */
#include "SQLiteConnectionWindowController.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Connection/SQLiteRecentConnection.h>

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBColorPickerBar/QBColorPickerBar.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

SQLiteConnectionWindowController::SQLiteConnectionWindowController(QWidget* parent)
    : ConnectionWindowController(parent)
{
    setObjectName(QStringLiteral("SQLiteConnectionWindowController"));
    buildWindow();
}

SQLiteConnectionWindowController::~SQLiteConnectionWindowController() = default;

void SQLiteConnectionWindowController::buildWindow()
{
    setWindowTitle(tr("SQLite Connection"));
    m_sqliteFileTextField = new QLineEdit(this);
    m_sqliteFileTextField->setPlaceholderText(tr("Path of the database file"));
    m_chooseButton = new QPushButton(tr("Choose..."), this);
    // No button here may become the automatic default, since keyPressEvent handles Return itself
    // and runs the save.
    m_chooseButton->setAutoDefault(false);
    m_aliasTextField = new QLineEdit(this);
    m_aliasTextField->setPlaceholderText(tr("Optional"));
    m_colorPickerBar = new QBColorPickerBar(this);
    setUpTabColorPicker(m_colorPickerBar);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_sqliteFileTextField, 1);
    fileRow->addWidget(m_chooseButton);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->addRow(tr("Database file:"), fileRow);
    form->addRow(tr("Alias:"), m_aliasTextField);
    form->addRow(tr("Tab colour:"), m_colorPickerBar);

    auto* buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    m_saveButton = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    m_cancelButton->setAutoDefault(false);
    m_saveButton->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(520);

    // All three buttons go through the public handlers, so calling a handler directly does the
    // same as a click.
    connect(m_chooseButton, &QPushButton::clicked, this, &SQLiteConnectionWindowController::onSelectSQLiteFile);
    connect(m_saveButton, &QPushButton::clicked, this, &SQLiteConnectionWindowController::onSave);
    connect(m_cancelButton, &QPushButton::clicked, this, &SQLiteConnectionWindowController::onCancel);
}

// Takes both Return and the keypad's Enter before the base class sees them and saves through
// onReturnKey. Other keys keep the base behaviour.
void SQLiteConnectionWindowController::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onReturnKey();
        return;
    }
    ConnectionWindowController::keyPressEvent(event);
}

std::shared_ptr<MorrowDBC> SQLiteConnectionWindowController::dbc() const
{
    return m_sqliteDatabaseConnectionDetails;
}

// The copy is taken before the fields are filled and serves saveConnectionDetails as the source of
// the id. A null pointer or a connection of another type clears that copy, so the next save makes
// a new id, and leaves the fields as they are.
void SQLiteConnectionWindowController::setRecentConnection(const SQLRecentConnectionPointer& recentConnection)
{
    const auto sqlite = std::dynamic_pointer_cast<SQLiteRecentConnection>(recentConnection);
    m_initialRecentConnection = sqlite ? std::static_pointer_cast<SQLiteRecentConnection>(sqlite->copy()) : nullptr;
    if (!sqlite)
        return;
    // A connection without a file URL or alias gives empty fields rather than the values of an
    // earlier one.
    const std::optional<QUrl> url = sqlite->localFileURL();
    m_sqliteFileTextField->setText(url ? url->toLocalFile() : QString());
    m_aliasTextField->setText(sqlite->alias().value_or(QString()));
    const std::optional<QString> hex = sqlite->tabColorHex();
    // An invalid QColor stands for no tab colour. A missing and an empty hex string are both
    // turned into it here, and saveConnectionDetails turns it back into no value.
    m_colorPickerBar->setSelectedColor(hex && !hex->isEmpty() ? QColor(*hex) : QColor(), 0.1);
}

void SQLiteConnectionWindowController::onSelectSQLiteFile()
{
    QBOpenPanelOptions options;
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    // The panel answers through a callback that may run after this window is gone, so it holds a
    // guarded pointer and tests it before touching any member.
    const QPointer<SQLiteConnectionWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self](const QStringList& paths) {
        if (!self)
            return;
        if (paths.isEmpty()) {
            // Ending the chooser any other way ends the whole sheet.
            self->endSheetWithReturnCode(QBModalResponseCancel);
            return;
        }
        const QUrl url = QUrl::fromLocalFile(paths.first());
        // A failed bookmark is only logged; the path still goes into the field and can be saved.
        QBError error;
        if (!QBSecurityBookmarkHelper::saveBookmark(url, &error))
            QBLog(QStringLiteral("saveBookmark error: %1").arg(error.localizedDescription()));
        self->m_sqliteFileTextField->setText(url.toLocalFile());
    });
}

// Checks the field, stores the connection, files the colour and then ends the sheet. Both failure
// paths return before endSheetWithReturnCode, so the user can correct the input and try again.
void SQLiteConnectionWindowController::onSave()
{
    if (m_sqliteFileTextField->text().isEmpty()) {
        const QBError error = QBError::withDescription(QStringLiteral("SQLite"), 0, QStringLiteral("A file must be specified."));
        QBAlert alert;
        alert.messageText = error.localizedDescription();
        alert.style = QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        m_sqliteFileTextField->setFocus();
        return;
    }
    // These details carry a temporary id until saveConnectionDetails succeeds, so their id must
    // not be used for storing anything before that.
    const std::shared_ptr<SQLiteDatabaseConnectionDetails> details = connectionDetailsForCurrentState();
    QBError saveError;
    if (!saveConnectionDetails(details, &saveError)) {
        // Nothing was written: the sheet stays, with what the user typed.
        QBAlert alert;
        alert.messageText = tr("The connection could not be saved.");
        alert.informativeText = saveError.localizedDescription();
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        return;
    }
    // This record carries nothing but the id that ties the colour to the connection just saved.
    // Reading the id before the save would file the colour under the temporary one.
    auto colored = std::make_shared<SQLiteRecentConnection>();
    colored->setConnectionId(details->connectionId());
    saveConnectionTabColor(colored, m_colorPickerBar->selectedColor());
    endSheetWithReturnCode(QBModalResponseSaveWithoutConnecting);
}

void SQLiteConnectionWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Reads the fields afresh and makes a new UUID on each call, so two calls with the same text give
// details with different ids. It stores nothing and does not check that the path is filled in;
// onSave does that first.
std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteConnectionWindowController::connectionDetailsForCurrentState() const
{
    const QString temporaryId =
        QStringLiteral("sqlite.connectionWindow.temp-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QUrl url = QUrl::fromLocalFile(m_sqliteFileTextField->text());
    auto details = std::make_shared<SQLiteDatabaseConnectionDetails>(url, url, temporaryId);
    details->setAlias(m_aliasTextField->text());
    return details;
}

// Builds a new record instead of changing m_initialRecentConnection. The file comes from the
// details, but alias and colour are read from the fields, so details made earlier do not decide
// those two.
bool SQLiteConnectionWindowController::saveConnectionDetails(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& details,
                                                             QBError* error)
{
    auto connection = std::make_shared<SQLiteRecentConnection>();
    // Editing keeps the id of the loaded connection. Without one, each attempt asks for a new id,
    // also when it repeats a failed save.
    connection->setConnectionId(m_initialRecentConnection ? m_initialRecentConnection->connectionId()
                                                          : SQLRecentConnection::createConnectionId());
    connection->setAlias(m_aliasTextField->text());
    connection->setSqliteURL(details->databaseURL());
    const QColor color = m_colorPickerBar->selectedColor();
    connection->setTabColorHex(color.isValid() ? std::optional<QString>(QBColor::hexadecimalValue(color)) : std::nullopt);
    // On failure the details keep their temporary id, because the final one is assigned only after
    // the store has accepted the record.
    if (!MorrowConnectionPersistance::sharedInstance().saveConnection(connection, connectionGroup(), error))
        return false;
    details->setConnectionId(connection->connectionId());
    return true;
}

#include "moc_SQLiteConnectionWindowController.cpp"
