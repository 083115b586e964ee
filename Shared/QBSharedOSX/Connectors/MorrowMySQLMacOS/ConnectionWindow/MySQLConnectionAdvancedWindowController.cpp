#include "ConnectionWindow/MySQLConnectionAdvancedWindowController.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDefaultTitle = QStringLiteral("Default");

// The login methods by title, as the client knows them.
const QList<QPair<QString, qint64>>& authenticationTitles()
{
    static const QList<QPair<QString, qint64>> titles = {
        {kDefaultTitle, MySQLAuthenticationMethodDefault},
        {QStringLiteral("caching_sha2_password"), MySQLAuthenticationMethodCachingSHA2Password},
        {QStringLiteral("mysql_old_password"), MySQLAuthenticationMethodOldPassword},
        {QStringLiteral("mysql_clear_password"), MySQLAuthenticationMethodClearPassword},
        {QStringLiteral("sha256_password"), MySQLAuthenticationMethodSHA256Password}};
    return titles;
}

quint64 timeoutOf(const QLineEdit* field)
{
    bool ok = false;
    const qlonglong value = field->text().trimmed().toLongLong(&ok);
    return ok && value > 0 ? quint64(value) : 0;
}

} // namespace

MySQLConnectionAdvancedWindowController::MySQLConnectionAdvancedWindowController(
    const std::optional<MySQLSessionPreferences>& preferences, qint64 authenticationMethod, QWidget* parent)
    : QBWindowController(parent)
    , m_sessionPreferences(preferences.value_or(MySQLSessionPreferences()))
{
    buildWindow();
    fillControls(authenticationMethod);
}

void MySQLConnectionAdvancedWindowController::buildWindow()
{
    setWindowTitle(tr("Advanced Settings"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timezone = new QComboBox(this);
    m_timezone->setMaxVisibleItems(20);
    form->addRow(tr("Time zone:"), m_timezone);
    m_connectionTimeout = new QLineEdit(this);
    m_readTimeout = new QLineEdit(this);
    m_writeTimeout = new QLineEdit(this);
    form->addRow(tr("Connect time-out (s):"), m_connectionTimeout);
    form->addRow(tr("Read time-out (s):"), m_readTimeout);
    form->addRow(tr("Write time-out (s):"), m_writeTimeout);
    m_authentication = new QComboBox(this);
    for (const auto& [title, code] : authenticationTitles())
        m_authentication->addItem(title);
    form->addRow(tr("Authentication:"), m_authentication);
    m_compression = new QComboBox(this);
    m_compression->addItems({tr("Compress the traffic"), tr("No compression")});
    form->addRow(tr("Compression:"), m_compression);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MySQLConnectionAdvancedWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MySQLConnectionAdvancedWindowController::onCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

void MySQLConnectionAdvancedWindowController::fillControls(qint64 authenticationMethod)
{
    m_timezone->addItem(kDefaultTitle);
    for (const QBTimeZoneModel& zone : QBTimeZoneModel::allZones())
        m_timezone->addItem(zone.display);
    m_timezone->setCurrentIndex(0);
    if (!m_sessionPreferences.timezone.isEmpty()) {
        // A title ending in the name: "UTC" may select "Etc/UTC" when that comes first.
        for (int i = 1; i < m_timezone->count(); ++i) {
            if (m_timezone->itemText(i).endsWith(m_sessionPreferences.timezone, Qt::CaseInsensitive)) {
                m_timezone->setCurrentIndex(i);
                break;
            }
        }
    }
    connect(m_timezone, &QComboBox::currentIndexChanged, this, &MySQLConnectionAdvancedWindowController::timezoneSelectionChanged);

    m_connectionTimeout->setText(QString::number(m_sessionPreferences.connectionTimeout));
    m_readTimeout->setText(QString::number(m_sessionPreferences.readTimeout));
    m_writeTimeout->setText(QString::number(m_sessionPreferences.writeTimeout));
    QString title = kDefaultTitle;
    for (const auto& [name, code] : authenticationTitles()) {
        if (code == authenticationMethod)
            title = name;
    }
    m_authentication->setCurrentIndex(std::max(0, m_authentication->findText(title)));
    m_compression->setCurrentIndex(m_sessionPreferences.compressEnabled ? 0 : 1);
}

qint64 MySQLConnectionAdvancedWindowController::authenticationMethod() const
{
    const QString title = m_authentication->currentText();
    for (const auto& [name, code] : authenticationTitles()) {
        if (name.compare(title, Qt::CaseInsensitive) == 0)
            return code;
    }
    return MySQLAuthenticationMethodDefault;
}

void MySQLConnectionAdvancedWindowController::timezoneSelectionChanged()
{
    const QString title = m_timezone->currentText();
    if (title.compare(kDefaultTitle, Qt::CaseInsensitive) == 0) {
        m_sessionPreferences.timezone.clear();
        return;
    }
    const qsizetype at = title.indexOf(QStringLiteral(") "));
    if (at >= 0)
        m_sessionPreferences.timezone = title.mid(at + 2);
}

void MySQLConnectionAdvancedWindowController::onAccept()
{
    m_sessionPreferences.connectionTimeout = timeoutOf(m_connectionTimeout);
    m_sessionPreferences.readTimeout = timeoutOf(m_readTimeout);
    m_sessionPreferences.writeTimeout = timeoutOf(m_writeTimeout);
    m_sessionPreferences.compressEnabled = m_compression->currentIndex() == 0;
    endSheetWithReturnCode(QBModalResponseOK);
}

void MySQLConnectionAdvancedWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MySQLConnectionAdvancedWindowController.cpp"
