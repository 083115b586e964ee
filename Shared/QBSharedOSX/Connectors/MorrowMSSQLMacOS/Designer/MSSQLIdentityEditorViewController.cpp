#include "Designer/MSSQLIdentityEditorViewController.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

MSSQLIdentityEditorViewController::MSSQLIdentityEditorViewController(const std::optional<MSSQLColumnModelIdentity>& identity,
                                                                     const QString& readOnlyMessage, QWidget* parent)
    : QBViewController(parent)
    , m_identity(identity)
    , m_readOnlyMessage(readOnlyMessage)
{
}

MSSQLIdentityEditorViewController::~MSSQLIdentityEditorViewController() = default;

void MSSQLIdentityEditorViewController::loadView()
{
    m_isIdentityButton = new QCheckBox(tr("Identity"), this);
    m_seedTextField = new QLineEdit(this);
    m_incrementTextField = new QLineEdit(this);
    m_readOnlyMessageTextField = new QLabel(this);
    m_readOnlyMessageTextField->setWordWrap(true);
    connect(m_isIdentityButton, &QCheckBox::toggled, this, [this] { onToggleIdentityEnabled(); });
    auto* form = new QFormLayout;
    form->addRow(m_isIdentityButton);
    form->addRow(tr("Seed:"), m_seedTextField);
    form->addRow(tr("Increment:"), m_incrementTextField);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(form);
    layout->addWidget(m_readOnlyMessageTextField);
    setFixedWidth(260);
}

void MSSQLIdentityEditorViewController::viewDidLoad()
{
    if (m_identity) {
        m_incrementTextField->setText(QString::number(m_identity->increment));
        m_seedTextField->setText(QString::number(m_identity->seed));
    }
    m_isIdentityButton->setChecked(m_identity.has_value());
    if (!m_readOnlyMessage.isEmpty()) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_isIdentityButton, m_seedTextField, m_incrementTextField})
            control->setEnabled(false);
        m_readOnlyMessageTextField->setText(m_readOnlyMessage);
        QPalette palette = m_readOnlyMessageTextField->palette();
        palette.setColor(QPalette::WindowText, QColor(0xd7, 0x3a, 0x2f));
        m_readOnlyMessageTextField->setPalette(palette);
        m_readOnlyMessageTextField->show();
    } else {
        m_readOnlyMessageTextField->hide();
    }
    adjustSize();
}

void MSSQLIdentityEditorViewController::onToggleIdentityEnabled()
{
    if (!m_isIdentityButton || !m_isIdentityButton->isChecked())
        return;
    if (m_incrementTextField->text().isEmpty())
        m_incrementTextField->setText(QStringLiteral("1"));
    if (m_seedTextField->text().isEmpty())
        m_seedTextField->setText(QStringLiteral("1"));
}

std::optional<MSSQLColumnModelIdentity> MSSQLIdentityEditorViewController::identity() const
{
    const_cast<MSSQLIdentityEditorViewController*>(this)->loadViewIfNeeded();
    if (!m_isIdentityButton->isChecked())
        return std::nullopt;
    // Text that is no number counts as 0, as the integer value of a text does.
    const auto number = [](const QString& text) { return text.isEmpty() ? qint64(1) : text.trimmed().toLongLong(); };
    MSSQLColumnModelIdentity identity;
    identity.seed = number(m_seedTextField->text());
    identity.increment = number(m_incrementTextField->text());
    return identity;
}

bool MSSQLIdentityEditorViewController::hasIdentityChanged() const
{
    return m_identity.has_value() || identity().has_value();
}

#include "moc_MSSQLIdentityEditorViewController.cpp"
