#include "MySQLTableTriggerDesignerViewController.h"

#include "Designer/MySQLDesignerGrid.h"
#include "Designer/MySQLTableDesignerDelegate.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Designer/MySQLAlterTableActions.h>
#include <MorrowMySQLCore/Designer/MySQLDesignerLoaders.h>

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Designer/TableDesignerDelegate.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------
// Edit-trigger sheet

MySQLEditTriggerWindowController::MySQLEditTriggerWindowController(const std::shared_ptr<MySQLTriggerModel>& trigger,
                                                                   const QStringList& tablePath,
                                                                   const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_localTriggerEntry(trigger)
    , m_completionHelper(std::make_shared<QBTextViewCompletionDelegateHelper>())
    , m_tablePath(tablePath)
    , m_dbc(dbc)
{
    setWindowTitle(tr("Edit Trigger"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_triggerNameTextField = new QLineEdit(this);
    form->addRow(tr("Trigger name:"), m_triggerNameTextField);
    auto* when = new QHBoxLayout;
    m_triggerTimePopupButton = new QComboBox(this);
    m_triggerTimePopupButton->addItems({QStringLiteral("BEFORE"), QStringLiteral("AFTER")});
    m_triggerEventPopupButton = new QComboBox(this);
    m_triggerEventPopupButton->addItems({QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")});
    when->addWidget(m_triggerTimePopupButton);
    when->addWidget(m_triggerEventPopupButton);
    when->addStretch(1);
    form->addRow(tr("Fires:"), when);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("For each row:"), this));
    m_queryTextView = new QBTextView(this);
    layout->addWidget(m_queryTextView, 1);
    // Return belongs to the editor.
    const MySQLDesignerSheetButtons buttons = mySQLDesignerSheetButtons(this, layout, false);
    m_cancelButton = buttons.cancel;
    m_acceptButton = buttons.accept;
    connect(m_cancelButton, &QPushButton::clicked, this, &MySQLEditTriggerWindowController::onCancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MySQLEditTriggerWindowController::onAccept);
    resize(640, 440);
}

MySQLEditTriggerWindowController::~MySQLEditTriggerWindowController()
{
    m_queryTextView->setPreferencesDelegate(nullptr);
    m_queryTextView->setCompletionDelegate(nullptr);
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
}

void MySQLEditTriggerWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    windowDidLoad();
}

void MySQLEditTriggerWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
        m_queryTextView->setFont(theme->font());
    } else {
        QFont font = QBFont::fixedPitchFont();
        font.setPointSizeF(QApplication::font().pointSizeF());
        m_queryTextView->setFont(font);
    }
    m_highlighter = std::make_shared<SQLHighlighter>(m_queryTextView->document());
    if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        m_highlighter->setTheme(theme);
    m_queryTextView->setSyntaxHighlighter(m_highlighter);
    m_queryTextView->setCompletionDelegate(m_completionHelper.get());
    m_queryTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());

    m_triggerTimePopupButton->setCurrentIndex(0);
    m_triggerEventPopupButton->setCurrentIndex(0);
    m_triggerNameTextField->setText(m_localTriggerEntry->triggerName);
    const auto selectMatching = [](QComboBox* popup, const QString& value) {
        for (int i = 0; i < popup->count(); ++i)
            if (!popup->itemText(i).isEmpty() && popup->itemText(i).compare(value, Qt::CaseInsensitive) == 0) {
                popup->setCurrentIndex(i);
                return;
            }
    };
    selectMatching(m_triggerTimePopupButton, m_localTriggerEntry->timing);
    selectMatching(m_triggerEventPopupButton, m_localTriggerEntry->event);
    m_completionHelper->setDbc(m_dbc);
    m_queryTextView->setString(m_localTriggerEntry->statement);
    m_queryTextView->highlight();
}

void MySQLEditTriggerWindowController::onAccept()
{
    windowDidLoad();
    if (m_triggerNameTextField->text().isEmpty()) {
        mySQLDesignerAlert(this, tr("A trigger name must be specified."),
                           tr("To create a trigger, you must specify a trigger name."));
        return;
    }
    if (m_queryTextView->toPlainText().isEmpty()) {
        mySQLDesignerAlert(this, tr("A trigger action must be specified."),
                           tr("To create a trigger, you must specify an action."));
        return;
    }
    m_localTriggerEntry->triggerName = m_triggerNameTextField->text();
    m_localTriggerEntry->statement = m_queryTextView->toPlainText();
    m_localTriggerEntry->timing = m_triggerTimePopupButton->currentText();
    m_localTriggerEntry->event = m_triggerEventPopupButton->currentText();
    endSheetWithReturnCode(QBModalResponseOK);
}

void MySQLEditTriggerWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// ---------------------------------------------------------------------------
// Trigger page

QString MySQLTableTriggerDesignerViewController::newTriggerTemplate()
{
    return QStringLiteral("BEGIN\r\n    SET @todo = 'enter trigger';\r\nEND");
}

QString MySQLTableTriggerDesignerViewController::oneLineStatement(const QString& statement)
{
    static const QRegularExpression indentation(QStringLiteral("^[ \\t]+"), QRegularExpression::MultilineOption);
    QString text = statement.trimmed();
    text.remove(u'\r');
    text.remove(indentation);
    text.replace(u'\n', u' ');
    return text;
}

MySQLTableTriggerDesignerViewController::MySQLTableTriggerDesignerViewController(QWidget* parent)
    : MySQLDesignerPage(parent)
{
    loadViewIfNeeded();
}

MySQLTableTriggerDesignerViewController::~MySQLTableTriggerDesignerViewController() = default;

void MySQLTableTriggerDesignerViewController::loadView()
{
    m_gridModel = new MySQLDesignerGridModel(this);
    using Kind = MySQLDesignerGridModel::Kind;
    m_gridModel->columns = {{QStringLiteral("Name"), tr("Name"), Kind::Text, 160},
                            {QStringLiteral("Timing"), tr("Timing"), Kind::Text, 80},
                            {QStringLiteral("Event"), tr("Event"), Kind::Text, 80},
                            {QStringLiteral("Definer"), tr("Definer"), Kind::Text, 140},
                            {QStringLiteral("Statement"), tr("Statement"), Kind::Text, 300}};
    m_gridModel->rows = [this] { return int(m_triggers.size()); };
    m_gridModel->value = [this](int row, const QString& identifier) { return objectValue(row, identifier); };
    m_gridModel->styled = [this](int row, const QString& identifier, int role) -> QVariant {
        if (role != Qt::ToolTipRole)
            return QVariant();
        const QString tip = toolTip(row, identifier);
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    };
    m_triggersTableView = mySQLDesignerGridView(m_gridModel, this);
    m_triggersTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_triggersTableView->setWordWrap(false);
    m_gridModel->configure(m_triggersTableView);
    const MySQLDesignerPageParts parts = mySQLDesignerPage(this, m_triggersTableView, tr("trigger"));
    m_triggerSegmenetedControl = parts.segments;
    m_triggerProgressIndicator = parts.progress;
    m_errorLabel = parts.error;
    connect(m_triggerSegmenetedControl, &MorrowSegmentedControl::segmentClicked, this,
            &MySQLTableTriggerDesignerViewController::onTriggerSegmentedControl);
    connect(m_triggersTableView, &QTableView::doubleClicked, this, [this] { triggerTableViewDoubleClicked(); });
    connect(m_triggersTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_loading && m_initialized)
            m_triggerSegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    });
}

void MySQLTableTriggerDesignerViewController::setFocus()
{
    if (m_initialized)
        return;
    m_initialized = true;
    initialize();
}

void MySQLTableTriggerDesignerViewController::initialize()
{
    ++m_loadCount;
    m_loading = true;
    if (m_delegate)
        m_delegate->tabBeganProcessing();
    m_triggerProgressIndicator->show();
    m_triggerSegmenetedControl->setEnabled(false, 0);
    m_triggerSegmenetedControl->setEnabled(false, 1);
    m_triggersTableView->setEnabled(false);
    const QStringList path = m_tablePath;
    const std::shared_ptr<MySQLDatabaseConnectionDetails> dbc = m_dbc;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, path, dbc] {
        QBError error;
        const QList<Trigger> triggers = dbc ? MySQLAlterTriggersLogic(path, dbc).loadTriggers(&error) : QList<Trigger>();
        fc_executeOnMainThread(self, [self, triggers, error] {
            static_cast<MySQLTableTriggerDesignerViewController*>(self.data())->applyLoad(triggers, error);
        });
    });
}

void MySQLTableTriggerDesignerViewController::applyLoad(const QList<Trigger>& triggers, const QBError& error)
{
    m_loading = false;
    if (error) {
        m_triggers.clear();
        m_gridModel->reload();
        mySQLDesignerShowError({m_triggerSegmenetedControl, m_triggerProgressIndicator, m_errorLabel}, m_triggersTableView,
                               tr("The triggers could not be loaded: %1").arg(error.localizedDescription()));
        if (m_delegate)
            m_delegate->tabFinishedProcessing();
        return;
    }
    m_triggers = triggers;
    m_errorLabel->hide();
    m_triggersTableView->show();
    enableUI();
}

void MySQLTableTriggerDesignerViewController::enableUI()
{
    m_gridModel->reload();
    m_triggerSegmenetedControl->setEnabled(true, 0);
    m_triggerSegmenetedControl->setEnabled(selectedRow() >= 0, 1);
    m_triggersTableView->setEnabled(true);
    if (m_delegate)
        m_delegate->tabFinishedProcessing();
    m_triggerProgressIndicator->hide();
}

int MySQLTableTriggerDesignerViewController::selectedRow() const
{
    return mySQLDesignerSelectedRow(m_triggersTableView);
}

void MySQLTableTriggerDesignerViewController::selectRow(int row)
{
    mySQLDesignerSelectRow(m_triggersTableView, row);
}

MySQLTableTriggerDesignerViewController::Trigger MySQLTableTriggerDesignerViewController::currentTrigger(int row) const
{
    return mySQLDesignerCurrent(m_triggers, row, &MySQLTriggerModel::modifiedTrigger);
}

QVariant MySQLTableTriggerDesignerViewController::objectValue(int row, const QString& identifier) const
{
    const Trigger trigger = currentTrigger(row);
    if (!trigger)
        return QVariant();
    const auto is = [&identifier](const char* name) { return identifier.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Name"))
        return trigger->triggerName;
    if (is("Timing"))
        return trigger->timing.toUpper();
    if (is("Event"))
        return trigger->event.toUpper();
    if (is("Definer"))
        return trigger->definer;
    if (is("Statement"))
        return oneLineStatement(trigger->statement);
    QBLog(QStringLiteral("Unknown identifier: %1").arg(identifier));
    return QString();
}

QString MySQLTableTriggerDesignerViewController::toolTip(int row, const QString& identifier) const
{
    const Trigger trigger = currentTrigger(row);
    if (!trigger)
        return QString();
    if (identifier.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return trigger->triggerName;
    if (identifier.compare(QLatin1String("Statement"), Qt::CaseInsensitive) == 0)
        return trigger->statement.trimmed();
    return QString();
}

void MySQLTableTriggerDesignerViewController::onTriggerSegmentedControl(int segment)
{
    if (segment == 0)
        handleAddTrigger();
    else if (segment == 1)
        handleDropTrigger();
}

void MySQLTableTriggerDesignerViewController::openSheet(const Trigger& edited, const std::function<void()>& accepted)
{
    if (m_editTriggerWindowController)
        m_editTriggerWindowController->deleteLater();
    m_editTriggerWindowController = new MySQLEditTriggerWindowController(edited, m_tablePath, m_dbc, window());
    m_editTriggerWindowController->windowDidLoad();
    m_editTriggerWindowController->beginSheetModalForWindow(window(), [accepted](int code) {
        if (code == QBModalResponseOK)
            accepted();
    });
}

void MySQLTableTriggerDesignerViewController::handleAddTrigger()
{
    auto model = std::make_shared<MySQLTriggerModel>();
    model->isNewTrigger = true;
    model->setModifiedTrigger(model);
    model->statement = newTriggerTemplate();
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    openSheet(model, [self, model] {
        if (!self)
            return;
        self->m_triggers.append(model);
        self->m_gridModel->reload();
        self->selectRow(int(self->m_triggers.size()) - 1);
        self->m_triggersTableView->setFocus();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::triggerTableViewDoubleClicked()
{
    const int row = selectedRow();
    if (row < 0 || row >= m_triggers.size())
        return;
    const Trigger model = m_triggers.at(row);
    if (!model->modifiedTrigger())
        model->setModifiedTrigger(model->copy());
    const QPointer<MySQLTableTriggerDesignerViewController> self(this);
    openSheet(model->modifiedTrigger(), [self, model] {
        if (!self)
            return;
        self->m_gridModel->reload();
        if (self->m_designerDelegate)
            self->m_designerDelegate->addAction(
                std::make_shared<MySQLAlterTableAlterTriggerAction>(self->m_tablePath, model, self->m_dbc));
    });
}

void MySQLTableTriggerDesignerViewController::handleDropTrigger()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const Trigger model = m_triggers.at(row);
    if (m_designerDelegate)
        m_designerDelegate->addAction(std::make_shared<MySQLAlterTableDropTriggerAction>(m_tablePath, model, m_dbc));
    m_triggers.removeAt(row);
    m_gridModel->reload();
    m_triggerSegmenetedControl->setEnabled(false, 1);
}

#include "moc_MySQLTableTriggerDesignerViewController.cpp"
