/*
 * Builds and runs the form that asks for the name of a database copy and whether its rows come
 * along. The constructor lays out the widgets and routes both buttons and the Escape, Return and
 * Enter keys into cancel and accept. Accept checks the trimmed name, then either raises an alert
 * through the shared dialog provider or hands name and flag to the delegate. The form does not
 * close itself; ending the window is left to the delegate. The notice takes a separate path:
 * setNotice and resizeEvent both lead to fitNoticeHeight, so the scroll area's height follows the
 * width.
 */
#include "QBDuplicateDatabaseView.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

QBDuplicateDatabaseViewDelegate::~QBDuplicateDatabaseViewDelegate() = default;

QBDuplicateDatabaseView::QBDuplicateDatabaseView(const QString& sourceDatabaseName, QBDuplicateDatabaseViewDelegate* viewDelegate,
                                                 QWidget* parent)
    : QWidget(parent)
    , m_sourceDatabaseName(sourceDatabaseName)
    , m_viewDelegate(viewDelegate)
    , m_databaseNameField(new QLineEdit(this))
    , m_includeDataToggle(new QCheckBox(QStringLiteral("Include data"), this))
    , m_cancelButton(new QPushButton(QStringLiteral("Cancel"), this))
    , m_duplicateButton(new QPushButton(QStringLiteral("Duplicate"), this))
    , m_noticeLabel(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Duplicate database '%1'").arg(sourceDatabaseName), this);
    title->setTextFormat(Qt::PlainText);
    QFont headline = title->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    title->setFont(headline);
    layout->addWidget(title);

    auto* nameStack = new QVBoxLayout;
    nameStack->setSpacing(4);
    auto* nameLabel = new QLabel(QStringLiteral("New database name:"), this);
    QFont subheadline = nameLabel->font();
    subheadline.setPointSizeF(subheadline.pointSizeF() * 0.92);
    nameLabel->setFont(subheadline);
    nameStack->addWidget(nameLabel);
    m_databaseNameField->setPlaceholderText(QStringLiteral("Database name"));
    // A source named shop proposes shop_copy, which already passes both checks in accept, so the
    // form can be accepted untouched.
    m_databaseNameField->setText(sourceDatabaseName + QStringLiteral("_copy"));
    m_databaseNameField->setMinimumWidth(320);
    nameStack->addWidget(m_databaseNameField);
    layout->addLayout(nameStack);

    m_includeDataToggle->setChecked(true);
    layout->addWidget(m_includeDataToggle);

    m_noticeLabel->setTextFormat(Qt::PlainText);
    m_noticeLabel->setWordWrap(true);
    m_noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A window does not lay a wrapped text out by its width, so the notice
    // gets a height of its own: its lines, past ten it scrolls.
    m_noticeScrollArea = new QScrollArea(this);
    // The label was created as a child of the form; setWidget moves it into the scroll area, which
    // owns it from here on.
    m_noticeScrollArea->setWidget(m_noticeLabel);
    m_noticeScrollArea->setWidgetResizable(true);
    m_noticeScrollArea->setFrameShape(QFrame::NoFrame);
    m_noticeScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noticeScrollArea->hide();
    layout->addWidget(m_noticeScrollArea);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_duplicateButton);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // The keys belong to the form, so Return accepts once wherever the focus is.
    for (QPushButton* button : {m_cancelButton, m_duplicateButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &QBDuplicateDatabaseView::cancel);
    connect(m_duplicateButton, &QPushButton::clicked, this, &QBDuplicateDatabaseView::accept);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QBDuplicateDatabaseView::cancel);
    auto* returnKey = new QShortcut(QKeySequence(Qt::Key_Return), this, this, &QBDuplicateDatabaseView::accept);
    auto* enterKey = new QShortcut(QKeySequence(Qt::Key_Enter), this, this, &QBDuplicateDatabaseView::accept);
    for (QShortcut* shortcut : {escape, returnKey, enterKey})
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    m_databaseNameField->setFocus();
}

QBDuplicateDatabaseView::~QBDuplicateDatabaseView() = default;

QString QBDuplicateDatabaseView::databaseName() const
{
    return m_databaseNameField->text();
}

void QBDuplicateDatabaseView::setDatabaseName(const QString& name)
{
    m_databaseNameField->setText(name);
}

bool QBDuplicateDatabaseView::includeData() const
{
    return m_includeDataToggle->isChecked();
}

void QBDuplicateDatabaseView::setIncludeData(bool value)
{
    m_includeDataToggle->setChecked(value);
}

// The text is stored before the alert opens and cleared by the alert's callback, which is how
// errorMessage can tell whether an alert is still up.
void QBDuplicateDatabaseView::showError(const QString& message)
{
    m_errorMessage = message;
    QBAlert alert;
    alert.messageText = QStringLiteral("Error");
    alert.informativeText = message;
    alert.buttons = {QStringLiteral("OK")};
    alert.cancelButton = 0;
    QPointer<QBDuplicateDatabaseView> weakSelf(this);
    QBDialogProvider::shared().beginAlert(this, alert, [weakSelf](int) {
        if (weakSelf)
            weakSelf->m_errorMessage.reset();
    });
}

// The trimmed name is both tested and passed on. With source shop, an input of " shop " becomes
// shop and is refused, while Shop passes because the comparison is case-sensitive. Each refusal
// returns before the delegate is called and leaves the typed text in place.
void QBDuplicateDatabaseView::accept()
{
    const QString name = databaseName().trimmed();
    if (name.isEmpty()) {
        showError(QStringLiteral("The database name cannot be empty."));
        return;
    }
    if (name == m_sourceDatabaseName) {
        showError(QStringLiteral("The new database name must be different from the source."));
        return;
    }
    if (m_viewDelegate)
        m_viewDelegate->onAccept(name, includeData());
}

void QBDuplicateDatabaseView::cancel()
{
    if (m_viewDelegate)
        m_viewDelegate->onCancel();
}

#include "moc_QBDuplicateDatabaseView.cpp"

void QBDuplicateDatabaseView::setNotice(const QString& text)
{
    m_noticeLabel->setText(text);
    m_noticeScrollArea->setVisible(!text.isEmpty());
    // A notice of a paragraph reads whole on a wider sheet.
    setMinimumWidth(text.isEmpty() ? 360 : 480);
    // Comes after the minimum width is set, because the fit measures against the larger of the
    // current and minimum width. A form still 360 wide is thus measured for 480 at once.
    fitNoticeHeight();
}

void QBDuplicateDatabaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only a new width can wrap the text differently. Fitting may itself change the form's height,
    // and this test keeps such a resize from starting another fit.
    if (event->size().width() != event->oldSize().width())
        fitNoticeHeight();
}

// Gives the scroll area the height its text needs at the usable width, capped at ten lines plus 4
// pixels. At a form width of 480 with margins of 20, the text wraps at 440. With a line spacing of
// 16 the cap is 164: a text needing 100 gets 100, one needing 300 gets 164 and scrolls.
void QBDuplicateDatabaseView::fitNoticeHeight()
{
    if (m_noticeLabel->text().isEmpty())
        return;
    const QMargins margins = layout()->contentsMargins();
    const int width = std::max(this->width(), minimumWidth()) - margins.left() - margins.right();
    const int tenLines = fontMetrics().lineSpacing() * 10 + 4;
    m_noticeScrollArea->setFixedHeight(std::min(m_noticeLabel->heightForWidth(width), tenLines));
}
