/*
 * Builds a connection window from a list of field descriptions, and saves, tests or opens what the
 * user enters. The widgets are kept by field key in m_fieldWidgets; setValues and values move data
 * in and out, and recentConnectionForCurrentState turns the values into a connection that can be
 * saved. Test and Connect first validate, then run a trial connection on a background queue whose
 * result returns to the main thread. The counter m_trial lets one result through for each trial,
 * m_connecting blocks a second start, and m_closed tells a late result that the sheet was ended.
 */
#include "ConnectionWindow/MorrowServerConnectionForm.h"

#include "ConnectionWindow/MorrowDatabaseListField.h"
#include "ConnectionWindow/MorrowUserWaitClock.h"
#include "ConnectionWindow/QBSSHTunnelWindowController.h"
#include "ConnectionWindow/QBSpinningIndicator.h"
#include "Controls/QBElidingLabel.h"
#include "Dialogs/QBDialogProvider.h"
#include "Windows/QBWindowPlacement.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBColorPickerBar/QBColorPickerBar.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/ColorHex.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Network/QBPortTester.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace {

namespace FieldKey = MorrowConnectionFieldKey;

// How long the port check after a failed connect may take.
constexpr quint64 kPortTestSeconds = 10;
// A server that takes the connection and never answers (a port that only
// drops packets, another program's port) ends the trial after this.
std::chrono::milliseconds g_trialAnswerLimit = std::chrono::seconds(30);

// The fields in a scroll area that asks for room for all of them: the window
// shows every field where the screen is tall enough, and on a short one (a
// laptop's at a scale of 2) the fields scroll while the buttons stay in view.
class ConnectionFormScrollArea : public QScrollArea {
public:
    explicit ConnectionFormScrollArea(QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // With no horizontal bar, fields wider than the area would be cut off, so both size hints
        // below include the full width of the fields.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
    }
    QSize sizeHint() const override
    {
        const QWidget* fields = widget();
        // The vertical bar's width is added so that it does not take room from the fields when it
        // appears: fields 500 wide and a bar of 14 ask for 514.
        return fields ? fields->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0) : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override
    {
        const QWidget* fields = widget();
        // The width may not shrink below what the fields need, but the height may, as the vertical
        // bar then makes up for it.
        const int width = fields ? fields->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() : 0;
        // A few rows of fields at the least.
        return {width, fontMetrics().height() * 6};
    }
};

QString serverFormTypeOf(const MorrowRecentConnectionClass& recentConnectionClass)
{
    // connectionType is a callable that may be unset, so it is tested before it is called. An
    // unset callable and one that returns no value both give an empty string.
    return recentConnectionClass.connectionType ? recentConnectionClass.connectionType().value_or(QString()) : QString();
}

} // namespace

MorrowServerConnectionForm::MorrowServerConnectionForm(MorrowConnectionFieldList fieldList, QWidget* parent)
    : ConnectionWindowController(parent)
    , m_fieldList(std::move(fieldList))
    , m_newConnectionId(SQLRecentConnection::createConnectionId())
{
    setObjectName(QStringLiteral("MorrowServerConnectionForm"));
    buildWindow();
    // Needs the widgets that buildWindow made. Passing null fills in the defaults and returns
    // before readExtraValues, so that hook is not called during construction.
    setRecentConnection(nullptr);
}

MorrowServerConnectionForm::~MorrowServerConnectionForm() = default;

void MorrowServerConnectionForm::buildWindow()
{
    setWindowTitle(m_fieldList.title.isEmpty() ? tr("Connection") : m_fieldList.title);
    m_colorPickerBar = new QBColorPickerBar(this);
    setUpTabColorPicker(m_colorPickerBar);

    m_form = new QFormLayout;
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const MorrowConnectionField& field : m_fieldList.fields) {
        QWidget* widget = makeFieldWidget(field);
        const bool check = field.kind == MorrowConnectionFieldKind::Check;
        // A check box carries its own title, so its row gets an empty label and the text does not
        // appear twice.
        m_form->addRow(check ? QString() : field.label, widget);
        // The tab colour belongs with the name, before the server's fields.
        if (field.key == FieldKey::alias)
            m_form->addRow(tr("Tab colour:"), m_colorPickerBar);
    }
    // Without a name field the loop never placed the colour picker, so it goes into the first row.
    if (!m_fieldList.hasField(FieldKey::alias))
        m_form->insertRow(0, tr("Tab colour:"), m_colorPickerBar);
    // Both sections must be added before the change signals are connected further down, because
    // the TLS section adds its own widgets to m_fieldWidgets.
    if (m_fieldList.showsSSH)
        addSSHSection(m_form);
    if (m_fieldList.tls.shown && !m_fieldList.tls.modes.isEmpty())
        addTLSSection(m_form);

    m_progressIndicator = new QBSpinningIndicator(this);
    m_progressIndicator->setFixedSize(16, 16);
    m_progressIndicator->setVisible(false);
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("connectionStatusLabel"));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* status = new QHBoxLayout;
    status->addWidget(m_progressIndicator, 0, Qt::AlignTop);
    status->addWidget(m_statusLabel, 1);

    m_accessoryButtons = new QHBoxLayout;
    m_accessoryButtons->setSpacing(6);
    m_testButton = new QPushButton(tr("Test"), this);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_saveButton = new QPushButton(tr("Save"), this);
    m_connectButton = new QPushButton(tr("Connect"), this);
    // An auto-default button in a dialog would take the Return key for itself. Turning this off
    // leaves Return to keyPressEvent, which saves.
    for (QPushButton* button : {m_testButton, m_cancelButton, m_saveButton, m_connectButton})
        button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(m_accessoryButtons);
    buttons->addWidget(m_testButton);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_connectButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("connectionFields"));
    fields->setLayout(m_form);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_fieldsScrollArea = new ConnectionFormScrollArea(this);
    m_fieldsScrollArea->setObjectName(QStringLiteral("connectionFieldsScroll"));
    // The scroll area takes ownership of the fields widget here; until now it had no parent.
    m_fieldsScrollArea->setWidget(fields);
    // Room the window has beyond what the fields ask goes to their area.
    layout->addWidget(m_fieldsScrollArea, 1);
    layout->addLayout(status);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    setMinimumWidth(560);

    connect(m_testButton, &QPushButton::clicked, this, &MorrowServerConnectionForm::onTest);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowServerConnectionForm::onCancel);
    connect(m_saveButton, &QPushButton::clicked, this, &MorrowServerConnectionForm::onSave);
    connect(m_connectButton, &QPushButton::clicked, this, &MorrowServerConnectionForm::onConnectAndSave);

    // What the last try said was about the settings it tried: once one is
    // changed (a CA file chosen again, another TLS mode) it no longer stands.
    const auto settingChanged = [this] {
        // During a trial the label holds the progress text, so only a finished trial's message is
        // cleared.
        if (!m_connecting)
            m_statusLabel->clear();
    };
    // Runs after all sections are built, so it also covers the TLS mode and its files. For a file
    // field the map holds the line edit, so a path set through the file panel clears the message
    // just as typing does.
    for (QWidget* widget : std::as_const(m_fieldWidgets)) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            connect(edit, &QLineEdit::textChanged, this, settingChanged);
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            connect(box, &QComboBox::currentIndexChanged, this, settingChanged);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            connect(check, &QCheckBox::toggled, this, settingChanged);
    }
}

// Makes the input for one field and registers it under the field's key, which is how values,
// setValues and the typed lookups find it again. The returned widget is what goes into the form
// row; for a file that is a row around the registered line edit.
QWidget* MorrowServerConnectionForm::makeFieldWidget(const MorrowConnectionField& field)
{
    QWidget* widget = nullptr;
    switch (field.kind) {
    case MorrowConnectionFieldKind::Check: {
        auto* box = new QCheckBox(field.label, this);
        widget = box;
        break;
    }
    case MorrowConnectionFieldKind::Choice: {
        auto* box = new QComboBox(this);
        // The stored value travels as item data next to the visible title. values() reads it back,
        // and setValues uses it to find the item to select.
        for (const MorrowConnectionChoice& choice : field.choices)
            box->addItem(choice.title, choice.storedValue);
        widget = box;
        break;
    }
    case MorrowConnectionFieldKind::File: {
        QWidget* row = makeFileRow(field.key, field.placeholder);
        // The map gets the line edit inside the row, not the row itself, as only the edit has a
        // value. Returning here also keeps the code below from registering the row under the same
        // key.
        m_fieldWidgets.insert(field.key, row->findChild<QLineEdit*>());
        return row;
    }
    case MorrowConnectionFieldKind::Text:
    case MorrowConnectionFieldKind::Password:
    case MorrowConnectionFieldKind::Port: {
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(field.placeholder);
        if (field.kind == MorrowConnectionFieldKind::Password)
            edit->setEchoMode(QLineEdit::Password);
        if (field.kind == MorrowConnectionFieldKind::Port) {
            // The default port replaces the field's own placeholder, so an empty port field shows
            // which port will be used.
            edit->setPlaceholderText(QString::number(m_fieldList.defaultPort));
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 24);
        }
        widget = edit;
        break;
    }
    }
    widget->setObjectName(field.key);
    m_fieldWidgets.insert(field.key, widget);
    return widget;
}

// Makes a line edit with a button that opens the file panel. The button is registered here but the
// edit is not: each caller puts it into m_fieldWidgets, and until then onChooseFile would not find
// it under this key.
QWidget* MorrowServerConnectionForm::makeFileRow(const QString& key, const QString& placeholder)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(key);
    edit->setPlaceholderText(placeholder);
    auto* choose = new QPushButton(tr("Choose..."), row);
    choose->setAutoDefault(false);
    layout->addWidget(edit, 1);
    layout->addWidget(choose);
    m_chooseButtons.insert(key, choose);
    connect(choose, &QPushButton::clicked, this, [this, key] { onChooseFile(key); });
    return row;
}

void MorrowServerConnectionForm::addSSHSection(QFormLayout* form)
{
    m_sshSection = new QGroupBox(tr("SSH tunnel"), this);
    m_sshToggle = new QCheckBox(tr("Connect through an SSH tunnel"), m_sshSection);
    m_sshToggle->setObjectName(QStringLiteral("sshToggle"));
    m_sshSummary = new QBElidingLabel(m_sshSection);
    m_sshSummary->setObjectName(QStringLiteral("sshSummary"));
    m_sshSettingsButton = new QPushButton(tr("Settings..."), m_sshSection);
    m_sshSettingsButton->setAutoDefault(false);
    auto* column = new QVBoxLayout(m_sshSection);
    auto* layout = new QHBoxLayout;
    column->addLayout(layout);
    layout->addWidget(m_sshToggle);
    layout->addWidget(m_sshSummary, 1);
    layout->addWidget(m_sshSettingsButton);
    if (!m_fieldList.tunnelTLSNote.isEmpty()) {
        m_sshTLSNote = new QLabel(m_fieldList.tunnelTLSNote, m_sshSection);
        m_sshTLSNote->setObjectName(QStringLiteral("sshTLSNote"));
        m_sshTLSNote->setWordWrap(true);
        // Hidden at first; updateSSHSummary shows the note only while the tunnel is on.
        m_sshTLSNote->setVisible(false);
        column->addWidget(m_sshTLSNote);
    }
    form->addRow(m_sshSection);
    // Uses clicked and not toggled, so a setChecked from code, as in setSshTunnelModel, does not
    // open the settings sheet. When the user turns the tunnel on without settings, the sheet is
    // opened and updateSSHSummary sets the box back to off; accepting the sheet checks it again.
    connect(m_sshToggle, &QCheckBox::clicked, this, [this](bool on) {
        // Turning it on without settings asks for them at once.
        if (on && !m_sshTunnelModel)
            onSSHTunneling();
        updateSSHSummary();
    });
    connect(m_sshSettingsButton, &QPushButton::clicked, this, &MorrowServerConnectionForm::onSSHTunneling);
}

// These inputs are not made from the field list, so values, setRecentConnection and
// recentConnectionForCurrentState each treat them in a block of their own that depends on
// m_tlsMode being set.
void MorrowServerConnectionForm::addTLSSection(QFormLayout* form)
{
    const MorrowConnectionTLSSection& tls = m_fieldList.tls;
    m_tlsSection = new QGroupBox(tr("TLS"), this);
    auto* layout = new QFormLayout(m_tlsSection);
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_tlsMode = new QComboBox(m_tlsSection);
    m_tlsMode->setObjectName(tls.modeKey);
    for (const MorrowTLSMode& mode : tls.modes)
        m_tlsMode->addItem(mode.title, mode.storedValue);
    layout->addRow(tr("Mode:"), m_tlsMode);
    layout->addRow(tr("CA certificate:"), makeFileRow(tls.caFileKey, tr("The system's certificates")));
    layout->addRow(tr("Client certificate:"), makeFileRow(tls.certificateFileKey, tr("None")));
    layout->addRow(tr("Client key:"), makeFileRow(tls.keyFileKey, tr("None")));
    // makeFileRow has just registered a button for each key, so the button's parent is the row
    // that holds the matching edit. These lines must stay below the three addRow calls.
    for (const QString& key : {tls.caFileKey, tls.certificateFileKey, tls.keyFileKey})
        m_fieldWidgets.insert(key, m_chooseButtons.value(key)->parentWidget()->findChild<QLineEdit*>(key));
    m_fieldWidgets.insert(tls.modeKey, m_tlsMode);
    form->addRow(m_tlsSection);
    connect(m_tlsMode, &QComboBox::currentIndexChanged, this, [this] { updateTLSState(); });
}

// Enables the certificate files only while TLS is in use. The paths stay visible when it is off,
// so switching back brings them back, while values() leaves them out.
void MorrowServerConnectionForm::updateTLSState()
{
    if (!m_tlsMode)
        return;
    const MorrowConnectionTLSSection& tls = m_fieldList.tls;
    const int index = m_tlsMode->currentIndex();
    // A combo box without a selection has index -1, which must not reach at().
    const bool off = index >= 0 && index < tls.modes.size() && tls.modes.at(index).kind == MorrowTLSModeKind::Off;
    for (const QString& key : {tls.caFileKey, tls.certificateFileKey, tls.keyFileKey}) {
        if (QLineEdit* edit = lineEdit(key))
            edit->setEnabled(!off);
        if (QPushButton* choose = m_chooseButtons.value(key))
            choose->setEnabled(!off);
    }
}

void MorrowServerConnectionForm::updateSSHSummary()
{
    if (!m_sshToggle)
        return;
    // The tunnel counts as on only with both the check mark and a model. Writing the result back
    // to the box keeps it from staying checked without settings behind it.
    const bool on = m_sshToggle->isChecked() && m_sshTunnelModel;
    m_sshToggle->setChecked(on);
    m_sshSettingsButton->setEnabled(on);
    if (m_sshTLSNote)
        m_sshTLSNote->setVisible(on);
    if (!on) {
        m_sshSummary->setFullText(QString());
        return;
    }
    const QString user = m_sshTunnelModel->sshUsername().value_or(QString());
    const QString host = m_sshTunnelModel->sshHost().value_or(QString());
    // A port of 0 or less is shown as 22. User "ann" at "gate" without a port reads "ann@gate:22";
    // without a user it is "gate:22".
    const qint64 port = m_sshTunnelModel->sshPort() > 0 ? m_sshTunnelModel->sshPort() : 22;
    m_sshSummary->setFullText(QStringLiteral("%1%2:%3").arg(user.isEmpty() ? QString() : user + QLatin1Char('@'), host).arg(port));
}

QLineEdit* MorrowServerConnectionForm::lineEdit(const QString& key) const
{
    // Gives null both for an unknown key and for a field of another kind, since qobject_cast
    // accepts a null pointer. The two lookups below work the same way.
    return qobject_cast<QLineEdit*>(m_fieldWidgets.value(key));
}

QCheckBox* MorrowServerConnectionForm::checkBox(const QString& key) const
{
    return qobject_cast<QCheckBox*>(m_fieldWidgets.value(key));
}

QComboBox* MorrowServerConnectionForm::comboBox(const QString& key) const
{
    return qobject_cast<QComboBox*>(m_fieldWidgets.value(key));
}

QPushButton* MorrowServerConnectionForm::addAccessoryButton(const QString& title, const std::function<void()>& action)
{
    auto* button = new QPushButton(title, this);
    button->setAutoDefault(false);
    m_accessoryButtons->addWidget(button);
    // The action is copied into the connection, so the caller's function object need not outlive
    // this call. An empty function makes the button do nothing.
    connect(button, &QPushButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}

void MorrowServerConnectionForm::addFormRow(const QString& label, QWidget* widget)
{
    m_form->addRow(label, widget);
}

void MorrowServerConnectionForm::setFormRowVisible(QWidget* widget, bool visible)
{
    // isHidden tells whether the widget itself was hidden, even before the window is shown, when
    // isVisible would be false for every widget. The test returns early when the widget is already
    // in the requested state.
    if (!widget || widget->isHidden() != visible)
        return;
    widget->setVisible(visible);
    // The scroll area's size hint depends on the fields inside it, so it has to announce the
    // change before the layout is activated and the window's new hint is read.
    m_fieldsScrollArea->updateGeometry();
    if (layout())
        layout()->activate();
    // The window only grows: at height 500 with a hint of 540 it becomes 540, while with a hint of
    // 460 it stays at 500.
    resize(width(), std::max(height(), sizeHint().height()));
    if (isVisible())
        QBWindowPlacement::keepOnScreen(this);
}

// Puts an extra widget beside a field by replacing the field's cell with a horizontal line of
// both. It works for fields placed directly in the form. The edit of a file field sits inside its
// own row widget, so no position is found and nothing changes.
void MorrowServerConnectionForm::addFieldAccessory(const QString& key, QWidget* widget)
{
    QWidget* field = m_fieldWidgets.value(key);
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    if (!field || (m_form->getWidgetPosition(field, &row, &role), row < 0))
        return;
    auto* line = new QHBoxLayout;
    // The position was read above because it cannot be found once the field has left the form. The
    // field must go first, as the cell has to be empty before the new layout takes it.
    m_form->removeWidget(field);
    line->addWidget(field, 1);
    line->addWidget(widget);
    m_form->setLayout(row, role, line);
}

void MorrowServerConnectionForm::setDatabaseLister(DatabaseLister lister, bool needsPassword, const QStringList& clearingKeys)
{
    // A second call replaces the earlier lister. Without any lister the methods below answer
    // neutrally: no items, not listing, no warning action.
    delete m_databaseList;
    m_databaseList = new MorrowDatabaseListField(this, std::move(lister), needsPassword, clearingKeys);
}

void MorrowServerConnectionForm::onDatabasePopUp()
{
    if (m_databaseList)
        m_databaseList->onPopUp();
}

QStringList MorrowServerConnectionForm::databaseItems() const
{
    return m_databaseList ? m_databaseList->items() : QStringList();
}

bool MorrowServerConnectionForm::isListingDatabases() const
{
    return m_databaseList && m_databaseList->isListing();
}

QAction* MorrowServerConnectionForm::databaseWarningAction() const
{
    return m_databaseList ? m_databaseList->warningAction() : nullptr;
}

// Reads the form as it stands: edits give their raw text, check boxes a bool, choices the stored
// value of the selected item. Port text is neither parsed nor trimmed here;
// recentConnectionForCurrentState does that.
QVariantMap MorrowServerConnectionForm::values() const
{
    QVariantMap result;
    for (const MorrowConnectionField& field : m_fieldList.fields) {
        QWidget* widget = m_fieldWidgets.value(field.key);
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            result.insert(field.key, edit->text());
        else if (auto* box = qobject_cast<QCheckBox*>(widget))
            result.insert(field.key, box->isChecked());
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            result.insert(field.key, combo->currentData());
    }
    if (m_tlsMode) {
        const MorrowConnectionTLSSection& tls = m_fieldList.tls;
        const int index = m_tlsMode->currentIndex();
        // With TLS off, or no mode selected, the three paths are returned empty although the edits
        // may still show text. A saved connection therefore does not keep files that its mode does
        // not use.
        const bool off = index < 0 || tls.modes.value(index).kind == MorrowTLSModeKind::Off;
        result.insert(tls.modeKey, m_tlsMode->currentData());
        for (const QString& key : {tls.caFileKey, tls.certificateFileKey, tls.keyFileKey})
            result.insert(key, off ? QString() : lineEdit(key)->text().trimmed());
    }
    return result;
}

void MorrowServerConnectionForm::setValues(const QVariantMap& values)
{
    // Keys without a widget in this form match none of the casts and are passed over.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QWidget* widget = m_fieldWidgets.value(it.key());
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            const MorrowConnectionField* field = m_fieldList.field(it.key());
            // A stored port of 0 is the default port: an empty field.
            const bool port = field && field->kind == MorrowConnectionFieldKind::Port;
            // Tells a stored number from typed text. A stored 0 or a missing value leaves the port
            // field empty, so the default shows as placeholder, while the text "0" stays visible
            // for validation to judge.
            const bool stored = it.value().typeId() != QMetaType::QString;
            edit->setText(port && stored && it.value().toULongLong() == 0 ? QString() : it.value().toString());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
            box->setChecked(it.value().toBool());
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            if (combo == m_tlsMode) {
                combo->setCurrentIndex(m_fieldList.tls.modeIndexForStoredValue(it.value()));
            } else {
                // Stored numbers come back from JSON as another numeric type: compare as text.
                int index = -1;
                // As text, an int 3 and a double 3.0 both read "3" and match. The loop stops at
                // the first match.
                for (int i = 0; i < combo->count() && index < 0; ++i) {
                    if (combo->itemData(i).toString() == it.value().toString())
                        index = i;
                }
                // A stored value that no choice offers any more selects the first item instead of
                // leaving the box blank.
                combo->setCurrentIndex(qMax(index, 0));
            }
        }
    }
    // Called directly because selecting the index that is already current emits no signal, and the
    // file fields could otherwise keep an outdated state.
    updateTLSState();
}

std::shared_ptr<MorrowSSHTunnelModel> MorrowServerConnectionForm::sshTunnelModel() const
{
    // Turning the tunnel off hides the model here but does not discard it, so the user can turn it
    // back on with the settings intact. Callers get a copy and cannot change the form's model.
    if (!m_sshToggle || !m_sshToggle->isChecked() || !m_sshTunnelModel)
        return nullptr;
    return m_sshTunnelModel->copy();
}

void MorrowServerConnectionForm::setSshTunnelModel(const std::shared_ptr<MorrowSSHTunnelModel>& model)
{
    // Copied so that later edits in the form do not reach the connection the model came from. The
    // summary is updated after the check mark because it reads it.
    m_sshTunnelModel = model ? model->copy() : nullptr;
    if (m_sshToggle)
        m_sshToggle->setChecked(bool(model));
    updateSSHSummary();
}

void MorrowServerConnectionForm::setRecentConnection(const SQLRecentConnectionPointer& recentConnection)
{
    // The form keeps its own copy, which later also serves as the base for saving. Null means a
    // new connection: fields get their defaults, and the tunnel and tab colour are cleared.
    m_initialRecentConnection = recentConnection ? recentConnection->copy() : nullptr;
    QVariantMap shown;
    if (!m_initialRecentConnection) {
        for (const MorrowConnectionField& field : m_fieldList.fields)
            shown.insert(field.key, field.defaultValue.isValid() ? field.defaultValue : QVariant(QString()));
        if (m_tlsMode)
            shown.insert(m_fieldList.tls.modeKey, m_fieldList.tls.modes.value(m_fieldList.tls.defaultMode).storedValue);
        setValues(shown);
        setSshTunnelModel(nullptr);
        m_colorPickerBar->setSelectedColor(QColor(), 0.1);
        return;
    }
    const SQLRecentConnection& connection = *m_initialRecentConnection;
    const QVariantMap dictionary = connection.dictionaryRepresention(nullptr);
    for (const MorrowConnectionField& field : m_fieldList.fields) {
        // The password is not looked up in the dictionary; it is read from the connection itself
        // below.
        if (field.kind == MorrowConnectionFieldKind::Password)
            continue;
        const QVariant value = MorrowConnectionFieldList::valueForKey(dictionary, field.key);
        // A key the saved connection lacks is set explicitly to false or empty text. Leaving it
        // out would keep what the form showed for the previous connection.
        shown.insert(field.key, value.isValid() ? value : QVariant(field.kind == MorrowConnectionFieldKind::Check ? QVariant(false)
                                                                                                                 : QVariant(QString())));
    }
    if (m_fieldList.hasField(FieldKey::password))
        shown.insert(FieldKey::password, connection.password().value_or(QString()));
    if (m_tlsMode) {
        const MorrowConnectionTLSSection& tls = m_fieldList.tls;
        shown.insert(tls.modeKey, MorrowConnectionFieldList::valueForKey(dictionary, tls.modeKey));
        for (const QString& key : {tls.caFileKey, tls.certificateFileKey, tls.keyFileKey})
            shown.insert(key, MorrowConnectionFieldList::valueForKey(dictionary, key).toString());
    }
    setValues(shown);
    setSshTunnelModel(connection.sshTunnelModel());
    const std::optional<QString> hex = connection.tabColorHex();
    m_colorPickerBar->setSelectedColor(hex && !hex->isEmpty() ? QColor(*hex) : QColor(), 0.1);
    // Comes last, so the hook finds the ordinary fields, the tunnel and the colour already filled.
    readExtraValues(connection);
}

std::optional<MorrowConnectionFieldProblem> MorrowServerConnectionForm::validate(MorrowConnectionFieldList::Purpose purpose) const
{
    // The described fields are checked first, and the extra ones only when those pass, so the user
    // sees one problem at a time.
    if (auto problem = m_fieldList.validate(values(), purpose))
        return problem;
    return validateExtraValues(purpose);
}

// Starts from the dictionary of the connection being edited and writes the form's values over it,
// so settings the form does not show survive a save. Secrets and the tunnel are kept out of the
// dictionary and set on the finished object. Returns null, with the reason in error, when the
// dictionary cannot be turned into a connection.
SQLRecentConnectionPointer MorrowServerConnectionForm::recentConnectionForCurrentState(QBError* error) const
{
    QVariantMap dictionary;
    QVariantMap secure;
    if (m_initialRecentConnection)
        dictionary = m_initialRecentConnection->dictionaryRepresention(&secure);
    dictionary.insert(SQLRecentConnectionKey::type, serverFormTypeOf(m_fieldList.recentConnectionClass));
    const QVariantMap shown = values();
    for (const MorrowConnectionField& field : m_fieldList.fields) {
        const QVariant value = shown.value(field.key);
        switch (field.kind) {
        case MorrowConnectionFieldKind::Password:
            // Secrets reach the saved connection below, never the dictionary.
            break;
        case MorrowConnectionFieldKind::Port: {
            // Text that is no valid port counts as 0, and 0 is passed on as an empty value. " 5433
            // " is stored as 5433, while an empty field stores no port and leaves the default in
            // force.
            const quint64 port = MorrowConnectionFieldList::portFromText(value.toString().trimmed()).value_or(0);
            MorrowConnectionFieldList::setValueForKey(dictionary, field.key,
                                                      port ? QVariant(qint64(port)) : QVariant());
            break;
        }
        case MorrowConnectionFieldKind::Check:
            MorrowConnectionFieldList::setValueForKey(dictionary, field.key, value.toBool());
            break;
        case MorrowConnectionFieldKind::Choice:
            MorrowConnectionFieldList::setValueForKey(dictionary, field.key, value);
            break;
        case MorrowConnectionFieldKind::Text:
        case MorrowConnectionFieldKind::File: {
            const QString text = value.toString();
            // Name and host are stored even when empty, as every saved connection has them.
            const bool keep = !text.isEmpty() || field.key == FieldKey::alias || field.key == FieldKey::host;
            MorrowConnectionFieldList::setValueForKey(dictionary, field.key, keep ? QVariant(text) : QVariant());
            break;
        }
        }
    }
    if (m_tlsMode) {
        const MorrowConnectionTLSSection& tls = m_fieldList.tls;
        MorrowConnectionFieldList::setValueForKey(dictionary, tls.modeKey, shown.value(tls.modeKey));
        for (const QString& key : {tls.caFileKey, tls.certificateFileKey, tls.keyFileKey}) {
            const QString path = shown.value(key).toString();
            MorrowConnectionFieldList::setValueForKey(dictionary, key, path.isEmpty() ? QVariant() : QVariant(path));
        }
    }
    const QColor color = m_colorPickerBar->selectedColor();
    if (color.isValid())
        dictionary.insert(SQLRecentConnectionKey::tabColorHex, QBColor::hexadecimalValue(color));
    else
        dictionary.remove(SQLRecentConnectionKey::tabColorHex);
    // The tunnel is set as a model on the finished connection below. The old entry has to go, or a
    // tunnel the user turned off would come back from the copied dictionary.
    dictionary.remove(SQLRecentConnectionKey::sshTunnelDetails);
    dictionary.insert(SQLRecentConnectionKey::connectionId, m_initialRecentConnection
                                                                ? m_initialRecentConnection->connectionId()
                                                                : m_newConnectionId);
    // Runs after the form's own writes, so what the hook inserts wins over a value stored under
    // the same key.
    writeExtraValues(dictionary);

    const SQLRecentConnectionPointer connection =
        MorrowConnectionPersistance::sharedInstance().recentConnectionFromDictionary(dictionary, error);
    if (!connection)
        return nullptr;
    // The earlier secrets go in first and the form's password after them. In the reverse order,
    // the old password could replace the one just typed.
    connection->setSecureDetails(secure);
    if (m_fieldList.hasField(FieldKey::password))
        connection->setPassword(shown.value(FieldKey::password).toString());
    if (m_fieldList.hasField(FieldKey::rememberPassword))
        connection->setRememberPassword(shown.value(FieldKey::rememberPassword).toBool());
    // With the tunnel turned off this passes null, which takes away a tunnel that came with the
    // earlier secrets.
    connection->setSshTunnelModel(sshTunnelModel());
    return connection;
}

std::shared_ptr<MorrowDBC> MorrowServerConnectionForm::connectionDetailsForCurrentState() const
{
    const SQLRecentConnectionPointer connection = recentConnectionForCurrentState();
    if (!connection)
        return nullptr;
    std::shared_ptr<MorrowDBC> details = connection->createDatabaseConnectionDetails();
    const QString prefix = m_fieldList.temporaryIdPrefix.isEmpty() ? QStringLiteral("server") : m_fieldList.temporaryIdPrefix;
    // Each trial gets an id of its own, such as "server.connectionWindow.temp-" followed by a new
    // UUID, so it is not confused with the saved connection. saveConnectionDetails replaces it
    // with the saved id once the connection is kept.
    details->setConnectionId(QStringLiteral("%1.connectionWindow.temp-%2")
                                 .arg(prefix, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    return details;
}

bool MorrowServerConnectionForm::saveConnectionDetails(const std::shared_ptr<MorrowDBC>& details, QBError* error,
                                                       bool* secretsNotKept)
{
    const SQLRecentConnectionPointer connection = recentConnectionForCurrentState(error);
    if (!connection)
        return false;
    // On failure the form's state is left as it was, so the user can correct the values and try
    // again.
    if (!MorrowConnectionPersistance::sharedInstance().saveConnection(connection, connectionGroup(), error, secretsNotKept))
        return false;
    saveConnectionTabColor(connection, m_colorPickerBar->selectedColor());
    // Another save from this window replaces this connection, not a second one.
    m_initialRecentConnection = connection->copy();
    // The details used for the trial get the id of the saved connection, so whoever opens them
    // next refers to the stored one. onSave has no details and passes null.
    if (details)
        details->setConnectionId(connection->connectionId());
    return true;
}

void MorrowServerConnectionForm::showProblem(const MorrowConnectionFieldProblem& problem)
{
    QBAlert alert;
    alert.messageText = problem.message;
    alert.informativeText = problem.informative;
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
    // A problem may name a key that has no widget in the form; the message is then shown without
    // moving the focus.
    if (QWidget* widget = m_fieldWidgets.value(problem.key))
        widget->setFocus();
}

// Switches the form between idle and busy. Test, Save and Connect are disabled while a trial runs,
// but Cancel stays enabled so the user can leave at any time.
void MorrowServerConnectionForm::setConnecting(bool connecting, const QString& status)
{
    m_connecting = connecting;
    m_progressIndicator->setVisible(connecting);
    if (connecting)
        m_progressIndicator->startAnimation();
    else
        m_progressIndicator->stopAnimation();
    m_statusLabel->setText(status);
    m_statusLabel->setToolTip(status);
    // A long status (a failed test's error) makes the window taller instead
    // of squeezing the fields and the tunnel's box above it.
    // (Once the layout has taken in the new text: it is measured on the next turn.)
    QTimer::singleShot(0, this, [this] {
        // The size is only this form's to change when it is a window of its own.
        if (!isWindow() || !layout())
            return;
        // The status label wraps its text, so the height needed depends on the width: the same
        // message takes more lines in a narrower window.
        const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                         : layout()->totalSizeHint().height();
        if (height() < needed) {
            resize(width(), needed);
            QBWindowPlacement::keepOnScreen(this);
        }
    });
    for (QPushButton* button : {m_testButton, m_saveButton, m_connectButton})
        button->setEnabled(!connecting);
    connectingChanged(connecting);
}

void MorrowServerConnectionForm::onSave()
{
    QBLog(QStringLiteral("MorrowServerConnectionForm::onSave"));
    // The disabled button is not enough, because the Return key calls this method directly.
    if (m_connecting)
        return;
    if (const auto problem = validate(MorrowConnectionFieldList::Purpose::Save)) {
        showProblem(*problem);
        return;
    }
    const QStringList warnings = saveWarnings();
    if (warnings.isEmpty()) {
        saveAndEnd();
        return;
    }
    QBAlert alert;
    alert.messageText = tr("Warning");
    alert.informativeText = warnings.join(QStringLiteral("\r\n\r\n"));
    alert.buttons = {tr("Cancel"), tr("OK")};
    alert.cancelButton = 0;
    QPointer<MorrowServerConnectionForm> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self](int response) {
        // Buttons are numbered from the first one, Cancel, so one above it is OK. The QPointer
        // covers a form that was destroyed while the warning was open.
        if (self && response == QBAlertFirstButtonReturn + 1)
            self->saveAndEnd();
    });
}

void MorrowServerConnectionForm::saveAndEnd()
{
    QBError error;
    bool secretsNotKept = false;
    if (!saveConnectionDetails(nullptr, &error, &secretsNotKept)) {
        // Nothing was written: the sheet stays, with what the user typed.
        QBAlert alert;
        alert.messageText = tr("The connection could not be saved.");
        alert.informativeText = error.localizedDescription();
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
        return;
    }
    // Reached only after a successful save; the return code tells the caller that no connection
    // should be opened.
    endSheetAfterSave(QBModalResponseSaveWithoutConnecting, secretsNotKept);
}

void MorrowServerConnectionForm::endSheetAfterSave(int returnCode, bool secretsNotKept)
{
    // When all secrets were stored the sheet ends directly. Otherwise it ends from the alert's
    // callback, with the same return code, once the user has dismissed the message.
    if (!secretsNotKept) {
        endSheetWithReturnCode(returnCode);
        return;
    }
    // Said before the sheet goes, so the user knows to type it next time.
    QBAlert alert;
    alert.messageText = MorrowConnectionPersistance::secretsNotKeptTitle();
    alert.informativeText = MorrowConnectionPersistance::secretsNotKeptText();
    QPointer<MorrowServerConnectionForm> self(this);
    QBDialogProvider::shared().beginAlert(this, alert, [self, returnCode](int) {
        if (self)
            self->endSheetWithReturnCode(returnCode);
    });
}

void MorrowServerConnectionForm::onConnectAndSave()
{
    QBLog(QStringLiteral("MorrowServerConnectionForm::onConnectAndSave"));
    if (m_connecting)
        return;
    if (const auto problem = validate(MorrowConnectionFieldList::Purpose::Connect)) {
        showProblem(*problem);
        return;
    }
    // Kept as a member because the same details that pass the trial are given their saved id
    // afterwards.
    m_connectDetails = connectionDetailsForCurrentState();
    if (!m_connectDetails)
        return;
    // A warning from an earlier attempt is hidden, as it may not apply to the values now being
    // tried.
    if (m_databaseList)
        m_databaseList->warningAction()->setVisible(false);
    setConnecting(true, tr("Connecting..."));
    runTrialConnection(m_connectDetails, [this](const QBError& error) {
        // After Cancel a failed trial is dropped silently. A successful one is dropped too, unless
        // the field list sets savesTrialAfterCancel; then it is still saved.
        if (m_closed && (!error.isNull() || !m_fieldList.savesTrialAfterCancel))
            return;
        if (!error.isNull()) {
            setConnecting(false, error.localizedDescription());
            if (m_databaseList)
                m_databaseList->showWarning(error.localizedDescription());
            QBAlert alert;
            alert.messageText = tr("Connection failed.");
            alert.informativeText = error.localizedDescription();
            QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
            return;
        }
        QBError saveError;
        bool secretsNotKept = false;
        // Saving waits for the trial to succeed, so values that cannot connect are not stored by
        // this button. If saving fails, the form returns to idle and stays open.
        if (!saveConnectionDetails(m_connectDetails, &saveError, &secretsNotKept)) {
            setConnecting(false, saveError.localizedDescription());
            QBAlert alert;
            alert.messageText = tr("The connection could not be saved.");
            alert.informativeText = saveError.localizedDescription();
            QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
            return;
        }
        m_closed = true;
        setConnecting(false, QString());
        endSheetAfterSave(QBModalResponseSaveAndConnect, secretsNotKept);
    });
}

void MorrowServerConnectionForm::onTest()
{
    QBLog(QStringLiteral("MorrowServerConnectionForm::onTest"));
    if (m_connecting)
        return;
    if (const auto problem = validate(MorrowConnectionFieldList::Purpose::Connect)) {
        showProblem(*problem);
        return;
    }
    // These details are local to the test: nothing is saved, and m_connectDetails stays as it was.
    const std::shared_ptr<MorrowDBC> details = connectionDetailsForCurrentState();
    if (!details)
        return;
    setConnecting(true, tr("Testing the connection..."));
    runTrialConnection(details, [this](const QBError& error) {
        // The user may have cancelled while the test was running; an alert on an ended sheet would
        // serve no one.
        if (m_closed)
            return;
        // The note was set just before this callback ran and describes the session the trial
        // opened. An empty note leaves the plain sentence.
        const QString succeeded = m_trialSessionNote.isEmpty() ? tr("Connection succeeded.")
                                                               : tr("Connection succeeded. %1").arg(m_trialSessionNote);
        const QString status = error.isNull() ? succeeded : error.localizedDescription();
        setConnecting(false, status);
        QBAlert alert;
        alert.messageText = error.isNull() ? tr("Connection succeeded.") : tr("Connection failed.");
        alert.informativeText = error.isNull() ? m_trialSessionNote : error.localizedDescription();
        alert.style = error.isNull() ? QBAlert::Style::Informational : QBAlert::Style::Warning;
        QBDialogProvider::shared().beginAlert(this, alert, [](int) {});
    });
}

void MorrowServerConnectionForm::onCancel()
{
    QBLog(QStringLiteral("MorrowServerConnectionForm::onCancel"));
    // Set before the sheet ends, so a trial result that arrives afterwards finds the form closed.
    // The trial itself is not interrupted and runs to its end in the background.
    m_closed = true;
    endSheetWithReturnCode(QBModalResponseCancel);
}

std::chrono::milliseconds MorrowServerConnectionForm::trialAnswerLimit()
{
    return g_trialAnswerLimit;
}

void MorrowServerConnectionForm::setTrialAnswerLimit(std::chrono::milliseconds limit)
{
    // The limit is shared by all forms in the process. Trials already running pick it up too,
    // since watchTrialAnswer reads it at each check.
    g_trialAnswerLimit = limit;
}

void MorrowServerConnectionForm::onSSHTunneling()
{
    // An earlier sheet may still be in the middle of handling an event, so it is removed later by
    // the event loop and not deleted on the spot.
    if (m_sshTunnelWindowController)
        m_sshTunnelWindowController->deleteLater();
    auto* sheet = new QBSSHTunnelWindowController(m_sshTunnelModel, this);
    m_sshTunnelWindowController = sheet;
    QPointer<MorrowServerConnectionForm> self(this);
    QPointer<QBSSHTunnelWindowController> guard(sheet);
    sheet->beginSheetModalForWindow(this, [self, guard](int code) {
        if (!self || !guard)
            return;
        // Only OK replaces the model; any other end keeps the former settings. The summary is
        // refreshed either way, which also unchecks the box when there are still no settings.
        if (code == QBModalResponseOK) {
            const std::shared_ptr<MorrowSSHTunnelModel> model = guard->sshTunnelModel();
            self->m_sshTunnelModel = model ? model->copy() : nullptr;
            self->m_sshToggle->setChecked(bool(model));
        }
        self->updateSSHSummary();
    });
}

void MorrowServerConnectionForm::onChooseFile(const QString& key)
{
    QLineEdit* edit = lineEdit(key);
    if (!edit)
        return;
    QBOpenPanelOptions options;
    options.title = tr("Pick file");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    const QString current = edit->text();
    // The panel opens beside the file already entered: /certs/ca.pem leads to /certs. With an
    // empty field the starting folder is left unset.
    if (!current.isEmpty())
        options.directory = QFileInfo(current).absolutePath();
    QPointer<QLineEdit> guard(edit);
    QBDialogProvider::shared().beginOpenPanel(this, options, [guard](const QStringList& paths) {
        if (guard && !paths.isEmpty())
            guard->setText(paths.first());
    });
}

// This and the other empty hooks below are the defaults for a form without fields of its own:
// nothing extra is written, read or checked, and an empty warning list lets onSave save without
// asking.
void MorrowServerConnectionForm::writeExtraValues(QVariantMap&) const {}

void MorrowServerConnectionForm::readExtraValues(const SQLRecentConnection&) {}

std::optional<MorrowConnectionFieldProblem> MorrowServerConnectionForm::validateExtraValues(MorrowConnectionFieldList::Purpose) const
{
    return std::nullopt;
}

QStringList MorrowServerConnectionForm::saveWarnings() const
{
    return {};
}

void MorrowServerConnectionForm::connectingChanged(bool) {}

void MorrowServerConnectionForm::keyPressEvent(QKeyEvent* event)
{
    // Return saves and does not connect. It goes through onSave, so validation and the check for a
    // running trial still apply. Keys that are not handled here go to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onSave();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        onCancel();
        return;
    }
    ConnectionWindowController::keyPressEvent(event);
}

void MorrowServerConnectionForm::watchTrialAnswer(quint64 trial, std::shared_ptr<std::function<void(const QBError&)>> answered,
                                                  QString where, std::shared_ptr<MorrowUserWaitClock> userWaits,
                                                  std::chrono::steady_clock::time_point started)
{
    // The trial has been answered or a newer one has started. Returning without a new timer ends
    // this chain of checks.
    if (trial != m_trial)
        return;
    const auto limit = g_trialAnswerLimit;
    // Time spent on questions to the user does not count. A trial started 40 seconds ago with 15
    // seconds of prompts has used 25, so under a limit of 30 it has 5 left.
    const auto onNetwork =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started) - userWaits->waited();
    if (userWaits->isWaiting() || onNetwork < limit) {
        // While the user is asked, the time left stays what it was.
        const auto left = std::max(limit - onNetwork, std::chrono::milliseconds(50));
        // The same start time and clock are passed on, so every check measures the whole trial.
        // Tying the timer to this form drops it when the form is destroyed.
        QTimer::singleShot(left, this, [this, trial, answered, where, userWaits, started] {
            watchTrialAnswer(trial, answered, where, userWaits, started);
        });
        return;
    }
    // A limit below one second is rounded up for the message: 200 milliseconds reads "1 second",
    // not "0 seconds".
    const qint64 seconds = qMax<qint64>(1, std::chrono::duration_cast<std::chrono::seconds>(limit).count());
    (*answered)(QBError::withDescription(
        QStringLiteral("MorrowServerConnectionForm"), ETIMEDOUT,
        QStringLiteral("The server at %1 did not answer within %2. Check the host and port, and that a "
                       "firewall lets the connection through.")
            .arg(where, seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds))));
}

// Connects once with the given details on a background queue, closes that connection again and
// reports the outcome on the main thread. In between, it may ask for file access and retry, or
// replace the error by a more telling one from a port check. Call it on the main thread, as it
// reads the form and starts timers.
void MorrowServerConnectionForm::runTrialConnection(const std::shared_ptr<MorrowDBC>& details,
                                                    std::function<void(const QBError&)> completion)
{
    const auto sshDelegate = sshDelegateForDBC(details);
    const auto userWaits = std::make_shared<MorrowUserWaitClock>();
    // The delegate that shows the prompts gets the same clock that watchTrialAnswer reads, which
    // is how a password prompt pauses the time limit.
    sshDelegate->setUserWaitClock(userWaits);
    const QPointer<QObject> context(this);
    // Copied out of the field list so that the background work does not read the form's members.
    const bool testPort = m_fieldList.testsPortAfterFailure;
    const quint64 defaultPort = m_fieldList.defaultPort;
    const auto sessionNote = m_fieldList.trialSessionNote;
    // Only the trial's own answer or its time limit, whichever comes first,
    // reaches the completion, and only while no later trial or Cancel came.
    const quint64 trial = ++m_trial;
    const auto answered = std::make_shared<std::function<void(const QBError&)>>(
        [this, trial, completion = std::move(completion)](const QBError& error) {
            // If trial 4 runs into its limit, the counter moves to 5. The worker's own answer,
            // still carrying 4, is then ignored when it finally arrives.
            if (trial != m_trial)
                return;
            // Counted up before the completion runs, so the result is already spent if the
            // completion leads to another answer or a new trial.
            ++m_trial;
            completion(error);
        });
    // Forms that save a trial even after Cancel get no time limit: their trial may take as long as
    // it needs.
    if (!m_fieldList.savesTrialAfterCancel) {
        // A port of 0 stands for the default, so the message names the port that is really tried,
        // for example "db1:5432" when 5432 is the default.
        const quint64 port = details->port() ? details->port() : defaultPort;
        const QString address = details->host().trimmed() + u':' + QString::number(port);
        const QString where = details->sshTunnelModel() ? address + QStringLiteral(" (through the SSH tunnel)") : address;
        watchTrialAnswer(trial, answered, where, userWaits, std::chrono::steady_clock::now());
    }
    // connect blocks until the server answers, and prompts need a free main thread, so the work
    // cannot run there. The details and the delegate are captured as shared pointers and last as
    // long as the work does.
    QBDispatch::globalQueue()->async([details, sshDelegate, context, completion = [answered](const QBError& error) {
                                          (*answered)(error);
                                      },
                                      testPort, defaultPort, sessionNote] {
        std::shared_ptr<MorrowDatabaseClient> client = details->createNewClient();
        QBError error;
        if (!client) {
            error = QBError::withDescription(QStringLiteral("MorrowServerConnectionForm"), 0,
                                             QStringLiteral("The connection type cannot make a client."));
        } else {
            client->connect(&error, sshDelegate);
            // When the failure was a file the client may not read and the user grants access, the
            // connect is tried once more. The old error is cleared first, or a successful second
            // try would still look failed.
            if (!error.isNull() && sshDelegate->checkFileAccessError(error, details)) {
                error = QBError();
                client->connect(&error, sshDelegate);
            }
        }
        // Behind a tunnel the server's port is not reachable from here.
        if (!error.isNull() && testPort && !details->sshTunnelModel() && !details->host().trimmed().isEmpty()) {
            const quint64 port = details->port() ? details->port() : defaultPort;
            if (const std::shared_ptr<QBPortTester> tester = details->createPortTesterWithHost(details->host().trimmed(), qint64(port))) {
                QBError portError;
                // The port check replaces the client's error only when it fails with an error of
                // its own. If the port can be reached, the fault lies elsewhere and the client's
                // message is the better one.
                if (!tester->testConnection(nullptr, kPortTestSeconds, &portError) && !portError.isNull())
                    error = portError;
            }
        }
        // Taken before the disconnect below, while the session it describes is still open.
        const QString note = error.isNull() && client && sessionNote ? sessionNote(*client) : QString();
        // The trial client is not the one the list opens.
        if (client)
            client->disconnect();
        // The client is released here on the worker, before the result is posted, so the trial's
        // connection is gone when the form reacts to the outcome.
        client.reset();
        fc_executeOnMainThread(context, [context, completion, error, note] {
            // Stored before the completion runs, because the one from onTest reads it for its
            // message. A failed trial stores an empty note and so clears that of an earlier
            // success.
            static_cast<MorrowServerConnectionForm*>(context.data())->m_trialSessionNote = note;
            completion(error);
        });
    });
}

#include "moc_MorrowServerConnectionForm.cpp"
