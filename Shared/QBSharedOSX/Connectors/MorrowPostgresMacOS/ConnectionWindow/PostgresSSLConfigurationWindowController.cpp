/*
 * Edits the SSL mode, the compression choice and four file paths of a connection. The constructor
 * fills the controls from the given details, or from defaults when there are none, and then
 * applies the mode, which decides whether the other controls can be used. The details held by the
 * sheet are replaced only on OK, when a new set is built from the controls; Cancel leaves them as
 * given.
 */
#include "ConnectionWindow/PostgresSSLConfigurationWindowController.h"

#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Compared letter for letter with the pop-up's text, so it must stay equal to the item added in
// the constructor.
const QString kDisableMode = QStringLiteral("disable");
// What a connection without settings runs with.
const QString kNewSettingsMode = PostgresSSLDetails::defaultSSLMode();

} // namespace

PostgresSSLConfigurationWindowController::PostgresSSLConfigurationWindowController(
    const std::optional<PostgresSSLDetails>& details, QWidget* parent)
    : QBWindowController(parent)
    , m_sslDetails(details)
    , m_givenSettings(details.has_value())
{
    setWindowTitle(tr("SSL Settings"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mode = new QComboBox(this);
    // libpq's words, passed to it unchanged.
    m_mode->addItems({QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"), QStringLiteral("require"),
                      QStringLiteral("verify-ca"), kNewSettingsMode});
    form->addRow(tr("SSL mode:"), m_mode);
    m_compression = new QCheckBox(tr("Use SSL compression"), this);
    form->addRow(QString(), m_compression);
    // Both arrays and the member arrays are indexed by int(file), so their order must follow the
    // values of PostgresSSLDetails::File, which have to lie within 0 to 3.
    const QString labels[4] = {tr("Client key:"), tr("Client certificate:"), tr("Root certificate:"), tr("Revocation list:")};
    const QString placeholders[4] = {tr("None"), tr("None"), tr("System certificates"), tr("None")};
    for (const PostgresSSLDetails::File file : PostgresSSLDetails::allFiles) {
        const int index = int(file);
        m_paths[index] = new QLineEdit(this);
        m_paths[index]->setPlaceholderText(placeholders[index]);
        m_pickButtons[index] = new QPushButton(tr("Choose..."), this);
        // In a dialog, an auto-default button could take the Return key in place of OK.
        m_pickButtons[index]->setAutoDefault(false);
        connect(m_pickButtons[index], &QPushButton::clicked, this, [this, file] { onPickFile(file); });
        auto* row = new QHBoxLayout;
        row->addWidget(m_paths[index], 1);
        row->addWidget(m_pickButtons[index]);
        form->addRow(labels[index], row);
    }
    auto* clear = new QPushButton(tr("Clear"), this);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &PostgresSSLConfigurationWindowController::onClear);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PostgresSSLConfigurationWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PostgresSSLConfigurationWindowController::onCancel);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(clear);
    bottom->addWidget(buttons, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);
    setMinimumWidth(520);

    int selected = m_mode->findText(kNewSettingsMode);
    m_compression->setChecked(true);
    if (m_sslDetails) {
        // A missing mode, or one that is not in the list, gives -1 and leaves the pop-up with
        // nothing selected.
        selected = m_mode->findText(m_sslDetails->sslMode.value_or(QString()));
        for (const PostgresSSLDetails::File file : PostgresSSLDetails::allFiles)
            m_paths[int(file)]->setText(m_sslDetails->path(file).value_or(QString()));
        m_compression->setChecked(m_sslDetails->sslCompression);
    }
    m_mode->setCurrentIndex(selected);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &PostgresSSLConfigurationWindowController::onSSLModeChanged);
    // Called by hand because the signal was connected after the mode was selected. With "disable"
    // this also empties the paths just loaded and checks compression.
    onSSLModeChanged();
}

void PostgresSSLConfigurationWindowController::onSSLModeChanged()
{
    const bool disabled = m_mode->currentText() == kDisableMode;
    m_compression->setEnabled(!disabled);
    // Choosing "disable" drops the paths at once. Going back to another mode enables the rows but
    // does not bring the texts back.
    for (int index = 0; index < 4; ++index) {
        m_paths[index]->setEnabled(!disabled);
        m_pickButtons[index]->setEnabled(!disabled);
        if (disabled)
            m_paths[index]->clear();
    }
    if (disabled)
        m_compression->setChecked(true);
}

void PostgresSSLConfigurationWindowController::onPickFile(PostgresSSLDetails::File file)
{
    QBOpenPanelOptions options;
    options.title = tr("Pick file");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    // The panel opens in the folder of the present file: "/certs/client.key" gives "/certs". With
    // an empty field the directory option is left alone.
    const QString current = m_paths[int(file)]->text();
    if (!current.isEmpty())
        options.directory = QFileInfo(current).absolutePath();
    // The answer may come after the sheet and its fields are gone; the guarded pointer is then
    // null and the callback does nothing. An empty list of paths keeps the present text.
    QPointer<QLineEdit> guard(m_paths[int(file)]);
    QBDialogProvider::shared().beginOpenPanel(this, options, [guard](const QStringList& paths) {
        if (guard && !paths.isEmpty())
            guard->setText(paths.first());
    });
}

void PostgresSSLConfigurationWindowController::onClear()
{
    // The controls' enabled state stays as the mode left it.
    m_mode->blockSignals(true);
    // Signals are blocked around this because onSSLModeChanged would otherwise run and set the
    // enabled state anew.
    m_mode->setCurrentIndex(m_mode->findText(kNewSettingsMode));
    m_mode->blockSignals(false);
    m_compression->setChecked(true);
    // Depends on how the sheet was opened, not on what it holds now: without given settings, paths
    // entered since then stay.
    if (m_givenSettings) {
        for (QLineEdit* path : m_paths)
            path->clear();
    }
}

void PostgresSSLConfigurationWindowController::onAccept()
{
    // Starts from empty details and not from the old ones, so a path the user has erased does not
    // survive.
    PostgresSSLDetails details;
    details.sslCompression = m_compression->isChecked();
    details.sslMode = m_mode->currentText();
    for (const PostgresSSLDetails::File file : PostgresSSLDetails::allFiles) {
        // A field with nothing but spaces counts as empty: no path is set and no bookmark saved
        // for it.
        const QString path = m_paths[int(file)]->text().trimmed();
        if (path.isEmpty())
            continue;
        details.setPath(file, path);
        // Kept so the file can be read again after a restart.
        QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(path));
    }
    // Has to follow the loop, since the paths are set there.
    details.loadDataFromFiles(true);
    // Assigned before the sheet ends, so that whoever reacts to the end already reads the new
    // details.
    m_sslDetails = details;
    endSheetWithReturnCode(QBModalResponseOK);
}

void PostgresSSLConfigurationWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresSSLConfigurationWindowController.cpp"
