/*
 * Translates between a set of advanced login options and the controls of a sheet. The constructor
 * builds the controls and then fills them from the given options; the getters turn the controls'
 * state back into values, and options() collects them. The popups hold no values of their own:
 * encryption and NTLMv2 are read by position and the TDS version by its title, so the order and
 * wording of the items are part of the mapping. OK and Cancel differ only in the return code.
 */
#include "ConnectionWindow/MSSQLConnectionAdvancedWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The version items by title and FreeTDS's login version code.
const QList<QPair<QString, qint64>>& tdsVersionTitles()
{
    // These titles fill the popup and are also the keys for finding an item again in both
    // directions, so they are not translated. A new pair here adds its item too.
    static const QList<QPair<QString, qint64>> titles = {{QStringLiteral("TDS 7.1"), 5},
                                                         {QStringLiteral("TDS 7.2"), 6},
                                                         {QStringLiteral("TDS 7.3"), 7},
                                                         {QStringLiteral("TDS 7.4"), 8}};
    return titles;
}

} // namespace

MSSQLConnectionAdvancedWindowController::MSSQLConnectionAdvancedWindowController(const MSSQLAdvancedOptions& options,
                                                                                 QWidget* parent)
    : QBWindowController(parent)
{
    // The controls and their items must exist before showOptions() sets them; it also counts the
    // encryption items.
    buildWindow();
    showOptions(options);
}

void MSSQLConnectionAdvancedWindowController::buildWindow()
{
    setWindowTitle(tr("Advanced Settings"));
    m_systemDatabases = new QCheckBox(tr("Show system databases"), this);
    m_noPermission = new QCheckBox(tr("Show databases the login cannot open"), this);
    m_readOnlyIntent = new QCheckBox(tr("Read-only intent"), this);
    m_encryption = new QComboBox(this);
    // The levels the client passes to its login: the certificate checked, TLS without the check, no TLS.
    m_encryption->addItem(tr("TLS, the server's certificate checked"));
    // The separator takes up position 1, so the items after it stand one higher than their level:
    // level 1 at position 2, level 2 at position 3.
    m_encryption->insertSeparator(1);
    m_encryption->addItem(tr("TLS without checking the certificate"));
    m_encryption->addItem(tr("No encryption"));
    m_ntlm = new QComboBox(this);
    // The order is fixed by useNTLMv2(): position 0 is none, 1 is false, 2 is true.
    m_ntlm->addItems({tr("Automatic"), tr("Do not use NTLMv2"), tr("Use NTLMv2")});
    m_tdsVersion = new QComboBox(this);
    m_tdsVersion->addItem(tr("Automatic"));
    for (const auto& [title, code] : tdsVersionTitles())
        m_tdsVersion->addItem(title);
    m_tlsv1 = new QCheckBox(tr("Allow TLS 1.0"), this);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(tr("Databases:"), m_systemDatabases);
    form->addRow(QString(), m_noPermission);
    form->addRow(QString(), m_readOnlyIntent);
    form->addRow(tr("Encryption:"), m_encryption);
    form->addRow(QString(), m_tlsv1);
    form->addRow(tr("Domain logins:"), m_ntlm);
    form->addRow(tr("Protocol:"), m_tdsVersion);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &MSSQLConnectionAdvancedWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MSSQLConnectionAdvancedWindowController::onCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

// Values without a matching item fall back to the first one, so reading the options back can give
// less than was put in.
void MSSQLConnectionAdvancedWindowController::showOptions(const MSSQLAdvancedOptions& options)
{
    m_systemDatabases->setChecked(options.enableSystemDatabases);
    m_readOnlyIntent->setChecked(options.readOnlyIntent);
    m_noPermission->setChecked(options.showDatabasesWithNoUserPermissions);
    const quint64 level = options.encryptionLevel;
    // With four positions, level 2 goes to 3, while level 3 would need position 4 and falls back
    // to 0. The highest quint64 value wraps to 0 when 1 is added and so ends at position 0 as
    // well.
    m_encryption->setCurrentIndex(level == 0 || level + 1 >= quint64(m_encryption->count()) ? 0 : int(level + 1));
    // The outer test asks whether a choice was stored at all, the inner one which it was; a stored
    // false is position 1, not Automatic.
    m_ntlm->setCurrentIndex(options.useNTLMv2 ? (*options.useNTLMv2 ? 2 : 1) : 0);
    m_tlsv1->setChecked(options.enableTLSv1);
    int tds = 0;
    if (options.tdsVersion) {
        for (const auto& [title, code] : tdsVersionTitles()) {
            if (code == *options.tdsVersion)
                tds = m_tdsVersion->findText(title);
        }
        // findText() gives -1 for a missing title and position 0 is Automatic, so a real version
        // is above 0. Code 8 gives position 4; code 9 matches no title, is logged and becomes
        // Automatic.
        if (tds <= 0) {
            QBLog(QStringLiteral("Warning: Unexpected TDS version value: %1. Defaulting to automatic.").arg(*options.tdsVersion));
            tds = 0;
        }
    }
    m_tdsVersion->setCurrentIndex(tds);
}

bool MSSQLConnectionAdvancedWindowController::enableSystemDatabases() const
{
    return m_systemDatabases->isChecked();
}

bool MSSQLConnectionAdvancedWindowController::showDatabasesWithNoUserPermissions() const
{
    return m_noPermission->isChecked();
}

bool MSSQLConnectionAdvancedWindowController::readOnlyIntent() const
{
    return m_readOnlyIntent->isChecked();
}

quint64 MSSQLConnectionAdvancedWindowController::encryptionLevel() const
{
    const int position = m_encryption->currentIndex();
    // Position 3 gives level 2. An empty selection, -1, reads as level 0 like the first item.
    return position <= 1 ? 0 : quint64(position - 1);
}

std::optional<bool> MSSQLConnectionAdvancedWindowController::useNTLMv2() const
{
    const int position = m_ntlm->currentIndex();
    // Only position 2 is true. Position 0, and -1 for no selection, give none, which differs from
    // a stored false.
    return position <= 0 ? std::nullopt : std::optional<bool>(position == 2);
}

bool MSSQLConnectionAdvancedWindowController::enableTLSv1() const
{
    return m_tlsv1->isChecked();
}

// Goes by the shown text, ignoring case, not by position: "TDS 7.3" gives 7. "default" is accepted
// as another word for automatic.
std::optional<qint64> MSSQLConnectionAdvancedWindowController::tdsVersion() const
{
    const QString title = m_tdsVersion->currentText();
    const QString lowered = title.toLower();
    if (lowered == QLatin1String("default") || lowered == QLatin1String("automatic"))
        return std::nullopt;
    for (const auto& [versionTitle, code] : tdsVersionTitles()) {
        if (lowered == versionTitle.toLower())
            return code;
    }
    QBLog(QStringLiteral("Warning: Invalid TDS version specified: '%1'. Falling back to automatic detection.").arg(title));
    QComboBox* box = m_tdsVersion;
    // Brings the popup in line with the value returned below. The box is also passed as a
    // QPointer, which becomes null if the box is deleted.
    fc_executeOnMainThread(QPointer<QObject>(box), [box] { box->setCurrentIndex(0); });
    return std::nullopt;
}

// Reads through the getters so that their fallbacks apply here too. An unknown version title is
// therefore logged and the popup reset from this call as well.
MSSQLAdvancedOptions MSSQLConnectionAdvancedWindowController::options() const
{
    MSSQLAdvancedOptions options;
    options.enableSystemDatabases = enableSystemDatabases();
    options.showDatabasesWithNoUserPermissions = showDatabasesWithNoUserPermissions();
    options.readOnlyIntent = readOnlyIntent();
    options.encryptionLevel = encryptionLevel();
    options.useNTLMv2 = useNTLMv2();
    options.enableTLSv1 = enableTLSv1();
    options.tdsVersion = tdsVersion();
    return options;
}

// Copies nothing out: the choices stay in the controls, so the sheet must still exist when its
// caller reads them.
void MSSQLConnectionAdvancedWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

// The controls keep any edits; the return code alone tells the caller to ignore them.
void MSSQLConnectionAdvancedWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_MSSQLConnectionAdvancedWindowController.cpp"
