/*
 * Builds the settings form for application updates and runs its manual check. The controller holds
 * the lasting values: loadView() copies them into a new model and hosts a form over it, the launch
 * toggle writes to that model, and applyChanges() copies the toggle's value back. A check goes
 * from checkNow() to the delegate and returns over the main queue to checkDidFinish(); refresh()
 * then redraws the check row from the form's own fields. The form finds the delegate through the
 * model, so the controller passes it on to each model it makes.
 */
#include "AutoUpdatePreferencesViewController.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

AutoUpdatePreferencesDelegate::~AutoUpdatePreferencesDelegate() = default;

AutoUpdatePreferencesModel::AutoUpdatePreferencesModel(AutoUpdateChannel channel, bool automaticallyCheckForUpdates, QObject* parent)
    : QObject(parent)
    , m_channel(channel)
    , m_automaticallyCheckForUpdates(automaticallyCheckForUpdates)
{
}

void AutoUpdatePreferencesModel::setAutomaticallyCheckForUpdates(bool value)
{
    if (m_automaticallyCheckForUpdates == value)
        return;
    m_automaticallyCheckForUpdates = value;
    Q_EMIT changed();
}

// Only the direct channel creates the check button, indicator, message and download button. On the
// other channels those pointers stay null, and refresh() relies on it.
AutoUpdatePreferencesView::AutoUpdatePreferencesView(AutoUpdatePreferencesModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = MorrowPreferenceForm::hostForm(this);

    QFormLayout* update = MorrowPreferenceForm::addSection(column, tr("Auto update"));
    if (model->channel() == AutoUpdateChannel::direct) {
        auto* toggle = new QCheckBox(tr("Automatically check for updates on launch"));
        toggle->setObjectName(QStringLiteral("automaticallyCheckForUpdates"));
        // The box takes the model's value before it is connected, so building the form sends
        // nothing back to the model.
        toggle->setChecked(model->automaticallyCheckForUpdates());
        connect(toggle, &QCheckBox::toggled, model, &AutoUpdatePreferencesModel::setAutomaticallyCheckForUpdates);
        update->addRow(toggle);

        auto* checkRow = new QWidget;
        auto* checkLayout = new QHBoxLayout(checkRow);
        checkLayout->setContentsMargins(0, 0, 0, 0);
        checkLayout->setSpacing(12);
        m_checkButton = new QPushButton(tr("Check Now"));
        m_checkButton->setObjectName(QStringLiteral("checkNow"));
        connect(m_checkButton, &QPushButton::clicked, this, &AutoUpdatePreferencesView::checkNow);
        m_indicator = new QProgressBar;
        // An empty range of 0 to 0 makes Qt draw a busy bar, as a check reports no progress.
        m_indicator->setRange(0, 0);
        m_indicator->setMaximumWidth(60);
        m_indicator->setMaximumHeight(12);
        m_indicator->setTextVisible(false);
        m_message = new QLabel;
        m_message->setObjectName(QStringLiteral("checkResultMessage"));
        MorrowPreferenceForm::makeSecondary(m_message);
        checkLayout->addWidget(m_checkButton);
        checkLayout->addWidget(m_indicator);
        checkLayout->addWidget(m_message);
        checkLayout->addStretch(1);
        update->addRow(checkRow);

        m_downloadButton = new QPushButton(tr("Download Update"));
        m_downloadButton->setObjectName(QStringLiteral("downloadUpdate"));
        connect(m_downloadButton, &QPushButton::clicked, this, &AutoUpdatePreferencesView::downloadUpdate);
        update->addRow(MorrowPreferenceForm::makeRow({m_downloadButton}));
    } else if (model->channel() == AutoUpdateChannel::macAppStore) {
        auto* note = new QLabel(tr("Updates are handled automatically by the Mac App Store."));
        MorrowPreferenceForm::makeSecondary(note);
        update->addRow(note);
    } else {
        // Unlisted channel numbers end here as well: loadView() casts the stored number to the
        // enum unchecked, so 5 shows this note.
        auto* note = new QLabel(tr("This build does not update itself."));
        MorrowPreferenceForm::makeSecondary(note);
        update->addRow(note);
    }

    QFormLayout* version = MorrowPreferenceForm::addSection(column, tr("Version"));
    // The build is a dynamic property of the application object. If nobody set it, its text is
    // empty and the line shows "?" for it.
    auto* versionLabel = new QLabel(versionLine(QCoreApplication::applicationVersion(),
                                                qApp ? qApp->property("CFBundleVersion").toString() : QString()));
    versionLabel->setObjectName(QStringLiteral("versionLine"));
    version->addRow(versionLabel);
    column->addStretch(1);
    refresh();
}

QString AutoUpdatePreferencesView::versionLine(const QString& shortVersion, const QString& build)
{
    // Both values go in with one arg() call, so a "%2" inside the version would not be replaced in
    // turn. "4.1" with an empty build gives "4.1 (?)".
    return QStringLiteral("%1 (%2)").arg(shortVersion.isEmpty() ? QStringLiteral("?") : shortVersion,
                                         build.isEmpty() ? QStringLiteral("?") : build);
}

void AutoUpdatePreferencesView::checkNow()
{
    // One check at a time. With a delegate, only checkDidFinish() clears the flag, so the button
    // stays disabled until the completion is called.
    if (m_isChecking)
        return;
    m_isChecking = true;
    // The old answer goes, but m_updateAvailable stays: a download button shown by an earlier
    // check remains during this one.
    m_checkResultMessage.reset();
    refresh();
    AutoUpdatePreferencesDelegate* delegate = m_model ? m_model->delegate() : nullptr;
    if (!delegate) {
        // No one to ask: the form goes back to idle.
        m_isChecking = false;
        refresh();
        return;
    }
    // The answer may come from any thread; the form is touched on the main
    // thread only, and not at all once it is gone.
    QPointer<AutoUpdatePreferencesView> self(this);
    delegate->checkForUpdateWithCompletion([self](std::optional<QString> version, bool available) {
        // The block owns copies of the answer. The form is tested inside it because it can be
        // deleted between the delegate's call and the block's turn on the main queue.
        QBDispatch::mainQueue()->async([self, version, available] {
            if (self)
                self->checkDidFinish(version, available);
        });
    });
}

// Sets all the check fields first and refreshes last, since refresh() draws from those fields
// alone.
void AutoUpdatePreferencesView::checkDidFinish(const std::optional<QString>& version, bool updateAvailable)
{
    m_isChecking = false;
    m_updateAvailable = updateAvailable;
    if (updateAvailable && version)
        m_checkResultMessage = QStringLiteral("Update available: ") + *version;
    else
        m_checkResultMessage = tr("You're up to date.");
    refresh();
}

void AutoUpdatePreferencesView::downloadUpdate()
{
    // The click does nothing when the model or the delegate is gone.
    if (AutoUpdatePreferencesDelegate* delegate = m_model ? m_model->delegate() : nullptr)
        delegate->launchDownload();
}

void AutoUpdatePreferencesView::refresh()
{
    // The four widgets are created together, so this one test stands for them all.
    if (!m_checkButton)
        return;
    m_checkButton->setEnabled(!m_isChecking);
    m_indicator->setVisible(m_isChecking);
    m_message->setVisible(m_checkResultMessage.has_value());
    m_message->setText(m_checkResultMessage.value_or(QString()));
    m_downloadButton->setVisible(m_updateAvailable);
}

AutoUpdatePreferencesViewController::AutoUpdatePreferencesViewController(QWidget* parent)
    : MorrowPreferencePane(parent)
{
}

AutoUpdatePreferencesViewController::~AutoUpdatePreferencesViewController() = default;

// A model already in use gets the delegate here; later models get it in loadView().
void AutoUpdatePreferencesViewController::setUpdateDelegate(AutoUpdatePreferencesDelegate* delegate)
{
    m_updateDelegate.reset(delegate);
    if (m_model)
        m_model->setDelegate(delegate);
}

void AutoUpdatePreferencesViewController::loadView()
{
    // deleteLater() keeps the old model alive until the event loop runs again, so the form still
    // hosted does not lose it while its successor is built.
    if (m_model)
        m_model->deleteLater();
    m_model = new AutoUpdatePreferencesModel(AutoUpdateChannel(m_updateChannel), m_automaticallyCheckForUpdates, this);
    m_model->setDelegate(m_updateDelegate.get());
    setHostedView(new AutoUpdatePreferencesView(m_model));
}

// Until this call an edit lives in the model only, and a new loadView() would drop it.
void AutoUpdatePreferencesViewController::applyChanges()
{
    m_automaticallyCheckForUpdates = m_model ? m_model->automaticallyCheckForUpdates() : true;
}

// Replacing model and form makes the toggle show the default. It also discards the answer of an
// earlier check; the channel is kept.
void AutoUpdatePreferencesViewController::applyDefaults()
{
    m_automaticallyCheckForUpdates = true;
    loadView();
}

#include "moc_AutoUpdatePreferencesViewController.cpp"
