#include "SecurityPreferencesViewController.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SecurityPreferencesDelegate::~SecurityPreferencesDelegate() = default;

SecurityPreferencesModel::SecurityPreferencesModel(bool hasMasterPassword, QObject* parent)
    : QObject(parent)
    , m_hasMasterPassword(hasMasterPassword)
{
}

void SecurityPreferencesModel::setHasMasterPassword(bool value)
{
    if (m_hasMasterPassword == value)
        return;
    m_hasMasterPassword = value;
    Q_EMIT changed();
}

SecurityPreferencesView::SecurityPreferencesView(SecurityPreferencesModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = MorrowPreferenceForm::hostForm(this);

    QFormLayout* master = MorrowPreferenceForm::addSection(column, tr("Master password"));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    m_set = new QPushButton(tr("Set master password..."));
    m_clear = new QPushButton(tr("Clear"));
    buttonRow->addWidget(m_set);
    buttonRow->addWidget(m_clear);
    buttonRow->addStretch(1);
    master->addRow(buttons);
    m_unavailable = new QLabel(tr("A master password cannot be set in this version yet."));
    MorrowPreferenceForm::makeSecondary(m_unavailable);
    master->addRow(m_unavailable);

    QFormLayout* saved = MorrowPreferenceForm::addSection(column, tr("Saved connections"));
    m_clearAll = new QPushButton(tr("Clear all..."));
    auto* clearAllRow = new QWidget;
    auto* clearAllLayout = new QHBoxLayout(clearAllRow);
    clearAllLayout->setContentsMargins(0, 0, 0, 0);
    clearAllLayout->addWidget(m_clearAll);
    clearAllLayout->addStretch(1);
    saved->addRow(clearAllRow);
    saved->addRow(MorrowPreferenceForm::makeCaption(tr("This will remove all saved connections. The app will need to restart afterwards.")));
    column->addStretch(1);

    connect(m_set, &QPushButton::clicked, this, [this] {
        if (SecurityPreferencesDelegate* delegate = m_model ? m_model->delegate() : nullptr)
            delegate->setMasterPassword();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (!m_model)
            return;
        if (SecurityPreferencesDelegate* delegate = m_model->delegate())
            delegate->clearMasterPassword();
        if (m_model)
            m_model->setHasMasterPassword(false);
    });
    connect(m_clearAll, &QPushButton::clicked, this, [this] {
        if (SecurityPreferencesDelegate* delegate = m_model ? m_model->delegate() : nullptr)
            delegate->clearAllConnections();
    });
    connect(model, &SecurityPreferencesModel::changed, this, &SecurityPreferencesView::refresh);
    refresh();
}

void SecurityPreferencesView::refresh()
{
    if (!m_model)
        return;
    SecurityPreferencesDelegate* delegate = m_model->delegate();
    const bool canSet = !delegate || delegate->canSetMasterPassword();
    m_set->setEnabled(canSet);
    m_unavailable->setVisible(!canSet);
    m_clear->setEnabled(m_model->hasMasterPassword());
}

SecurityPreferencesViewController::SecurityPreferencesViewController(QWidget* parent)
    : MorrowPreferencePane(parent)
{
}

SecurityPreferencesViewController::~SecurityPreferencesViewController() = default;

void SecurityPreferencesViewController::setSecurityDelegate(SecurityPreferencesDelegate* delegate)
{
    m_delegate.reset(delegate);
    if (m_model)
        m_model->setDelegate(delegate);
}

void SecurityPreferencesViewController::loadView()
{
    SecurityPreferencesDelegate* delegate = m_delegate.get();
    m_model = new SecurityPreferencesModel(delegate ? delegate->hasMasterPassword() : false, this);
    m_model->setDelegate(delegate);
    setHostedView(new SecurityPreferencesView(m_model));
}

QSize SecurityPreferencesViewController::requiredSize()
{
    loadViewIfNeeded();
    return sizeHint();
}

void SecurityPreferencesViewController::refreshMasterPasswordState()
{
    if (!m_model)
        return;
    SecurityPreferencesDelegate* delegate = m_delegate.get();
    m_model->setHasMasterPassword(delegate ? delegate->hasMasterPassword() : false);
}

#include "moc_SecurityPreferencesViewController.cpp"
