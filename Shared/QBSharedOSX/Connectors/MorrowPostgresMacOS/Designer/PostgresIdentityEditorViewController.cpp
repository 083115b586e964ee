#include "Designer/PostgresIdentityEditorViewController.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QRegularExpression& identityOptionPattern(bool start)
{
    static const QRegularExpression startWith(QStringLiteral("START\\s+WITH\\s+([0-9]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression incrementBy(QStringLiteral("INCREMENT\\s+BY\\s+([0-9]+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    return start ? startWith : incrementBy;
}

// Shows the option of the clause in the check box and the field.
void fillIdentityOption(const QString& clause, const QString& words, bool start, QCheckBox* button, QLineEdit* field)
{
    if (!clause.contains(words, Qt::CaseInsensitive)) {
        button->setChecked(false);
        return;
    }
    const QRegularExpression& pattern = identityOptionPattern(start);
    if (!pattern.isValid()) {
        QBLog(QStringLiteral("%1 - failed to generate start with regular expression. Error: %2")
                  .arg(QStringLiteral("PostgresIdentityEditorViewController:viewDidLoad"), pattern.errorString()));
        return;
    }
    const QRegularExpressionMatch match = pattern.match(clause);
    if (match.hasMatch() && match.lastCapturedIndex() == 1)
        field->setText(match.captured(1));
}

} // namespace

PostgresIdentityEditorViewController::PostgresIdentityEditorViewController(const std::optional<QString>& identity,
                                                                           const QString& readOnlyMessage, QWidget* parent)
    : QBViewController(parent)
    , m_identity(identity)
    , m_readOnlyMessage(readOnlyMessage)
{
}

PostgresIdentityEditorViewController::~PostgresIdentityEditorViewController() = default;

void PostgresIdentityEditorViewController::loadView()
{
    m_isIdentityButton = new QCheckBox(tr("Identity column"), this);
    m_identifyTypePopupButton = new QComboBox(this);
    // The words that complete "GENERATED " in the column's definition.
    m_identifyTypePopupButton->addItems({QStringLiteral("BY DEFAULT AS IDENTITY"), QStringLiteral("ALWAYS AS IDENTITY")});
    m_startWithButton = new QCheckBox(tr("Start with"), this);
    m_startWithButton->setChecked(true);
    m_startWithTextField = new QLineEdit(this);
    m_incrementByButton = new QCheckBox(tr("Increment by"), this);
    m_incrementByButton->setChecked(true);
    m_incrementByTextField = new QLineEdit(this);
    m_readOnlyMessageTextField = new QLabel(this);
    m_readOnlyMessageTextField->setWordWrap(true);
    for (QCheckBox* box : {m_isIdentityButton, m_startWithButton, m_incrementByButton})
        connect(box, &QCheckBox::toggled, this, [this] { onButtonToggled(); });

    auto* grid = new QGridLayout;
    grid->addWidget(m_isIdentityButton, 0, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Generated"), this), 1, 0);
    grid->addWidget(m_identifyTypePopupButton, 1, 1);
    grid->addWidget(m_startWithButton, 2, 0);
    grid->addWidget(m_startWithTextField, 2, 1);
    grid->addWidget(m_incrementByButton, 3, 0);
    grid->addWidget(m_incrementByTextField, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(grid);
    layout->addWidget(m_readOnlyMessageTextField);
    setFixedWidth(340);
}

void PostgresIdentityEditorViewController::viewDidLoad()
{
    m_startWithButton->setEnabled(false);
    m_incrementByButton->setEnabled(false);
    if (m_identity) {
        m_isIdentityButton->setChecked(true);
        if (m_identity->contains(QStringLiteral("ALWAYS"), Qt::CaseInsensitive))
            m_identifyTypePopupButton->setCurrentIndex(1);
        fillIdentityOption(*m_identity, QStringLiteral("START WITH"), true, m_startWithButton, m_startWithTextField);
        fillIdentityOption(*m_identity, QStringLiteral("INCREMENT BY"), false, m_incrementByButton, m_incrementByTextField);
    } else {
        m_isIdentityButton->setChecked(false);
    }
    onButtonToggled();
    if (!m_readOnlyMessage.isEmpty()) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_isIdentityButton, m_identifyTypePopupButton, m_startWithButton,
                                                               m_startWithTextField, m_incrementByButton, m_incrementByTextField})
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

void PostgresIdentityEditorViewController::onButtonToggled()
{
    if (!m_isIdentityButton)
        return;
    const bool on = m_isIdentityButton->isChecked();
    if (on) {
        if (m_incrementByTextField->text().isEmpty())
            m_incrementByTextField->setText(QStringLiteral("1"));
        if (m_startWithTextField->text().isEmpty())
            m_startWithTextField->setText(QStringLiteral("1"));
    }
    m_identifyTypePopupButton->setEnabled(on);
    m_startWithButton->setEnabled(on);
    m_incrementByButton->setEnabled(on);
    m_startWithTextField->setEnabled(m_startWithButton->isEnabled() && m_startWithButton->isChecked());
    m_incrementByTextField->setEnabled(m_incrementByButton->isEnabled() && m_incrementByButton->isChecked());
}

qint64 PostgresIdentityEditorViewController::leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

std::optional<QString> PostgresIdentityEditorViewController::identity() const
{
    const_cast<PostgresIdentityEditorViewController*>(this)->loadViewIfNeeded();
    if (!m_isIdentityButton->isChecked())
        return std::nullopt;
    QStringList options;
    if (m_startWithButton->isChecked())
        options.append(QStringLiteral("START WITH %1").arg(leadingNumber(m_startWithTextField->text())));
    if (m_incrementByButton->isChecked())
        options.append(QStringLiteral("INCREMENT BY %1").arg(leadingNumber(m_incrementByTextField->text())));
    // PostgreSQL takes the sequence options in parentheses after the form.
    QString clause = QStringLiteral("GENERATED ") + m_identifyTypePopupButton->currentText();
    if (!options.isEmpty())
        clause += QStringLiteral(" (%1)").arg(options.join(u' '));
    return clause.trimmed();
}

bool PostgresIdentityEditorViewController::hasIdentityChanged() const
{
    const std::optional<QString> built = identity();
    if (!m_identity && !built)
        return false;
    return built != m_identity;
}

#include "moc_PostgresIdentityEditorViewController.cpp"
