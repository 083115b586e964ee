/*
 * Edits where one import column gets its value: a source field picked from a list, or a JavaScript
 * expression with a validity badge and a row preview. User changes go through
 * setSelectedCSVField(), setExpressionText() or selectMode() into the members, and refresh()
 * brings the widgets in line with them. Field and text changes reach the mapping through a
 * restartable single-shot timer, a change of mode at once; both end in applySourceToMapping(),
 * which writes the mapping and calls the callback. The preview exists during expression mode and
 * shares its highlighted button with this view.
 */
#include "ConfigureImportFieldSourceView.h"

#include <QBCore/Extensions/ColorWithAlpha.h>

#include "Controls/ImportSource/HighlightingTextEditor.h"
#include "Controls/ImportSource/ImportSourceButtonStyles.h"
#include "Import/ImportEvaluator.h"
#include "Import/QBImportSourceInfo.h"

#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using QBColor::withAlpha;

// Sets three roles, since labels, buttons and text widgets each draw their text with a different
// one.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

QString radioText(bool selected, const QString& label)
{
    // The filled and the empty circle of a radio choice.
    return (selected ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB")) + QStringLiteral("  ") + label;
}

// Headings are bold at full colour; other lines are smaller and paler. The text is taken as rich
// text, so callers have to escape plain text first.
QLabel* tipLine(const QString& markup, QWidget* parent, bool heading = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(markup);
    label->setWordWrap(true);
    QFont font = label->font();
    if (heading) {
        font.setBold(true);
    } else {
        font.setPointSizeF(font.pointSizeF() * 0.85);
        setTextColor(label, withAlpha(label->palette().color(QPalette::WindowText), 0.65f));
    }
    label->setFont(font);
    return label;
}

// "`code`" parts of a tip show as inline code, without the back quotes.
QString tipMarkup(const QString& text)
{
    // Splitting at the back quotes puts quoted parts at odd indexes: "• `$customer_name.trim()` –
    // Removes" gives three parts, and part 1 becomes code. Each part is escaped before the tags
    // are added, so characters such as < in a tip stay text while the tags work.
    const QStringList parts = text.split(QLatin1Char('`'));
    QString markup;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString escaped = parts.at(i).toHtmlEscaped();
        markup += i % 2 == 1 ? QStringLiteral("<code>%1</code>").arg(escaped) : escaped;
    }
    return markup;
}

} // namespace

QString inputModeRawValue(InputMode mode)
{
    return mode == InputMode::field ? QStringLiteral("field") : QStringLiteral("expression");
}

// Exact and case-sensitive, the inverse of inputModeRawValue(); any other text gives no mode.
std::optional<InputMode> inputModeFromRawValue(const QString& rawValue)
{
    if (rawValue == QLatin1String("field"))
        return InputMode::field;
    if (rawValue == QLatin1String("expression"))
        return InputMode::expression;
    return std::nullopt;
}

// Takes the starting state from the mapping's source, builds the widgets, then attaches the
// handlers and refreshes. The handlers come last because filling the combo box selects its first
// item, which would otherwise replace a different field taken from the mapping and schedule an
// update.
ConfigureImportFieldSourceView::ConfigureImportFieldSourceView(const QString& fieldHeaderTitle, const QStringList& fields,
                                                               const QList<QVariantList>& dataRows,
                                                               QBImportColumnMappingPtr mapping, OnUpdate onUpdate,
                                                               QWidget* parent)
    : QWidget(parent)
    , m_fieldHeaderTitle(fieldHeaderTitle)
    , m_fields(fields)
    , m_dataRows(dataRows)
    , m_mapping(std::move(mapping))
    , m_onUpdate(std::move(onUpdate))
    , m_evaluator(std::make_unique<ImportEvaluator>())
{
    // A null mapping or a mapping without a source starts in field mode with the first field
    // chosen; with no fields either, the selection stays empty.
    const QBImportSourceInfoPtr source = m_mapping ? m_mapping->source() : nullptr;
    m_inputMode = source && source->sourceType() != QBImportSourceType::field ? InputMode::expression : InputMode::field;
    if (source && source->targetField())
        m_selectedCSVField = *source->targetField();
    else if (!m_fields.isEmpty())
        m_selectedCSVField = m_fields.first();
    m_expressionText = source && source->expression() ? *source->expression() : QString();

    m_cancellable = new QTimer(this);
    // Starting a running QTimer restarts it, so a burst of changes leads to one mapping update,
    // after the last of them.
    m_cancellable->setSingleShot(true);
    m_cancellable->setInterval(mappingUpdateDelayMilliseconds);
    connect(m_cancellable, &QTimer::timeout, this, &ConfigureImportFieldSourceView::applySourceToMapping);

    auto* row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignTop);
    row->setSpacing(20);

    auto* left = new QVBoxLayout;
    left->setSpacing(12);
    left->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* heading = new QLabel(tr("Configure Source Value:"), this);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    left->addWidget(heading);

    auto* choices = new QVBoxLayout;
    choices->setSpacing(8);
    choices->setContentsMargins(0, 4, 0, 0);
    m_fieldChoice = new QPushButton(this);
    NoBorderButtonStyle().apply(m_fieldChoice);
    m_fieldChoice->setCursor(Qt::PointingHandCursor);
    choices->addWidget(m_fieldChoice, 0, Qt::AlignLeft);
    m_fieldList = new QComboBox(this);
    m_fieldList->addItems(m_fields);
    m_fieldList->setFixedWidth(200);
    auto* indented = new QHBoxLayout;
    indented->setContentsMargins(14, 0, 0, 0);
    indented->addWidget(m_fieldList);
    indented->addStretch(1);
    choices->addLayout(indented);
    m_expressionChoice = new QPushButton(this);
    NoBorderButtonStyle().apply(m_expressionChoice);
    m_expressionChoice->setCursor(Qt::PointingHandCursor);
    choices->addWidget(m_expressionChoice, 0, Qt::AlignLeft);
    left->addLayout(choices);

    auto* expressionGroup = new QWidget(this);
    expressionGroup->setFixedWidth(400);
    auto* group = new QVBoxLayout(expressionGroup);
    group->setContentsMargins(0, 0, 0, 0);
    m_expressionLabel = new QLabel(tr("Expression:"), expressionGroup);
    group->addWidget(m_expressionLabel);
    m_editorFrame = new QFrame(expressionGroup);
    m_editorFrame->setObjectName(QStringLiteral("expressionFrame"));
    // The selector names the frame, so the border is not inherited by the editor inside it. The
    // badge and the tips box limit their styles in the same way.
    m_editorFrame->setStyleSheet(QStringLiteral("#expressionFrame { border: 1px solid rgba(128, 128, 128, 77); }"));
    m_editorFrame->setFixedHeight(100);
    auto* frameLayout = new QVBoxLayout(m_editorFrame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_editor = new HighlightingTextEditor(m_editorFrame);
    m_editor->setFields(m_fields);
    m_editor->setText(m_expressionText);
    frameLayout->addWidget(m_editor);
    group->addWidget(m_editorFrame);

    // Child of the frame but in no layout, so that it can float over the editor. placeBadge()
    // therefore has to position it by hand.
    m_badge = new QWidget(m_editorFrame);
    m_badge->setObjectName(QStringLiteral("validityBadge"));
    // A plain QWidget draws a style sheet background when this attribute is set.
    m_badge->setAttribute(Qt::WA_StyledBackground);
    m_badge->setStyleSheet(QStringLiteral("#validityBadge { background-color: rgba(0, 0, 0, 204); border-radius: 6px; }"
                                          " QLabel { color: white; }"));
    auto* badgeLayout = new QHBoxLayout(m_badge);
    badgeLayout->setContentsMargins(6, 6, 6, 6);
    badgeLayout->setSpacing(2);
    m_badgeType = new QLabel(m_badge);
    auto* validCaption = new QLabel(tr("Valid:"), m_badge);
    m_badgeValid = new QLabel(m_badge);
    for (QLabel* label : {m_badgeType, validCaption, m_badgeValid}) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        label->setFont(font);
        badgeLayout->addWidget(label);
    }
    // The effect covers the badge with its labels and multiplies the background's own alpha: 204 /
    // 255 is 0.8, and 0.8 x 0.4 leaves about 0.32.
    auto* opacity = new QGraphicsOpacityEffect(m_badge);
    opacity->setOpacity(0.4);
    m_badge->setGraphicsEffect(opacity);

    auto* tips = new QFrame(expressionGroup);
    tips->setObjectName(QStringLiteral("tipsBox"));
    tips->setStyleSheet(QStringLiteral("#tipsBox { background-color: rgba(128, 128, 128, 26); border-radius: 6px; }"));
    auto* tipsLayout = new QVBoxLayout(tips);
    tipsLayout->setContentsMargins(6, 6, 6, 6);
    tipsLayout->setSpacing(2);
    tipsLayout->addWidget(tipLine(tr("Expression Tips").toHtmlEscaped(), tips, true));
    const QStringList firstTips = {tr("• $columnName – Inserts value from specified CSV column"),
                                   tr("• $$uuid – Inserts a random UUID")};
    for (const QString& tip : firstTips)
        tipsLayout->addWidget(tipLine(tipMarkup(tip), tips));
    tipsLayout->addWidget(tipLine(QString(), tips));
    tipsLayout->addWidget(tipLine(tr("Javascript can be used in expression:").toHtmlEscaped(), tips, true));
    const QStringList scriptTips = {
        tr("• `'Order #' + $orderId` – Concatenates a string with a column"),
        tr("• `$status.toLowerCase()` – Converts text to lowercase"),
        tr("• `$status.toUpperCase()` – Converts text to uppercase"),
        tr("• `$status.replace('pending', 'confirmed')` – Replaces text"),
        tr("• `$created_at.substring(0, 10)` – Extracts YYYY-MM-DD"),
        tr("• `parseInt($amount) * 100` – Multiplies a numeric field"),
        tr("• `$customer_name.trim()` – Removes whitespace from a string")};
    for (const QString& tip : scriptTips)
        tipsLayout->addWidget(tipLine(tipMarkup(tip), tips));
    group->addWidget(tips);
    left->addWidget(expressionGroup);
    left->addStretch(1);

    // Its least width is what its layout asks, the fixed-width expression
    // group and the margins around it: a fixed minimum of the group's width
    // alone let a narrow popover cut the editor and its badge.
    auto* leftWidget = new QWidget(this);
    leftWidget->setLayout(left);
    row->addWidget(leftWidget, 1);

    // Holds the divider and, in expression mode, the preview. refresh() hides the whole part in
    // field mode, so the divider goes with it.
    m_rightPart = new QWidget(this);
    auto* right = new QHBoxLayout(m_rightPart);
    right->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(m_rightPart);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    right->addWidget(divider);
    row->addWidget(m_rightPart);

    connect(m_fieldChoice, &QPushButton::clicked, this, [this] { selectMode(InputMode::field); });
    connect(m_expressionChoice, &QPushButton::clicked, this, [this] { selectMode(InputMode::expression); });
    // Reacts to a choice by the user; refresh() blocks the list's signals while it sets the index
    // itself.
    connect(m_fieldList, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (text != m_selectedCSVField)
            setSelectedCSVField(text);
    });
    m_editor->setOnTextChanged([this](const QString& text) { setExpressionText(text); });
    // A click in the editor takes the highlight off the preview's buttons, as mousePressEvent()
    // does for clicks on the view itself.
    m_editor->setOnClick([this] { setFocusedActionButton(PreviewAction::none); });
    refresh();
}

ConfigureImportFieldSourceView::~ConfigureImportFieldSourceView() = default;

// Stops a waiting update because the mapping is written right here; left running, the timer would
// write it and call the callback a second time. Choosing the current mode again runs the same
// steps.
void ConfigureImportFieldSourceView::selectMode(InputMode mode)
{
    setFocusedActionButton(PreviewAction::none);
    m_inputMode = mode;
    m_cancellable->stop();
    refresh();
    applySourceToMapping();
}

void ConfigureImportFieldSourceView::setSelectedCSVField(const QString& field)
{
    m_selectedCSVField = field;
    refresh();
    // In expression mode the choice is kept but not written to the mapping; it takes effect when
    // field mode is selected.
    if (m_inputMode == InputMode::field)
        scheduleMappingUpdate();
}

// The text is stored in either mode, but scheduled and validated in expression mode alone. In
// field mode it waits until selectMode() applies it.
void ConfigureImportFieldSourceView::setExpressionText(const QString& text)
{
    if (text == m_expressionText)
        return;
    m_expressionText = text;
    // Text typed in the editor is already there, so it is not written back. For a text from
    // elsewhere m_expressionText is set first, so a change reported by the editor during setText()
    // ends at the comparison above.
    if (m_editor->text() != text)
        m_editor->setText(text);
    if (m_inputMode != InputMode::expression)
        return;
    scheduleMappingUpdate();
    validateExpression(text);
    refresh();
}

// Passes the highlight on to the preview, whose setter does not call back. The other direction,
// from the preview's own clicks and keys, runs through the handler set in refresh().
void ConfigureImportFieldSourceView::setFocusedActionButton(PreviewAction action)
{
    m_focusedActionButton = action;
    if (m_preview && m_preview->focusedActionButton() != action)
        m_preview->setFocusedActionButton(action);
}

bool ConfigureImportFieldSourceView::hasPendingUpdate() const
{
    return m_cancellable->isActive();
}

void ConfigureImportFieldSourceView::scheduleMappingUpdate()
{
    m_cancellable->start();
}

// Reached from the timer and from selectMode(). Without a mapping nothing is written and the
// callback is not called; otherwise the callback runs last, when the mapping holds its new source.
void ConfigureImportFieldSourceView::applySourceToMapping()
{
    if (!m_mapping)
        return;
    if (m_inputMode == InputMode::expression) {
        m_mapping->setSource(QBImportSourceInfo::constantValue(m_expressionText));
        // Validated again although setExpressionText() does so too, because a change of mode
        // arrives here without passing through it.
        validateExpression(m_expressionText);
        refresh();
    } else {
        m_mapping->setSource(QBImportSourceInfo::field(m_selectedCSVField));
    }
    if (m_onUpdate)
        m_onUpdate(m_mapping);
}

// Tests the text against made-up sample values rather than the real rows, so the badge tells
// whether the expression runs for such values, not for each row. The exception state is read
// before the same evaluator is used again for the type.
void ConfigureImportFieldSourceView::validateExpression(const QString& text)
{
    m_evaluator->evaluateWithExpression(text, sampleVariables(m_fields));
    m_isExpressionValid = !m_evaluator->hasException();
    m_expressionResultType = m_evaluator->resultTypeFor(text, sampleVariables(m_fields));
}

// Guesses a value from each field's name, ignoring case, and the first match wins. "order_id"
// gives 1234, "customer_name" gives "Sample" and "status" gives "value". The order decides names
// that match twice: "valid_date" contains "id" too, but gets the date because that is tested
// first.
QVariantMap ConfigureImportFieldSourceView::sampleVariables(const QStringList& fields)
{
    QVariantMap variables;
    for (const QString& name : fields) {
        const QString lower = name.toLower();
        QVariant value;
        if (lower.contains(QLatin1String("date")))
            value = QStringLiteral("2024-01-01");
        else if (lower.contains(QLatin1String("id")))
            value = 1234;
        else if (lower.contains(QLatin1String("name")))
            value = QStringLiteral("Sample");
        else if (lower.contains(QLatin1String("count")) || lower.contains(QLatin1String("qty")))
            value = 5;
        else
            value = QStringLiteral("value");
        variables.insert(name, value);
    }
    return variables;
}

void ConfigureImportFieldSourceView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Validation is put off to the first show, so creating the view runs no script; later shows
    // keep the last verdict.
    if (!m_validatedOnShow) {
        m_validatedOnShow = true;
        validateExpression(m_expressionText);
        refresh();
    }
}

void ConfigureImportFieldSourceView::mousePressEvent(QMouseEvent* event)
{
    setFocusedActionButton(PreviewAction::none);
    QWidget::mousePressEvent(event);
}

void ConfigureImportFieldSourceView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The badge has no layout to move it when the frame changes its size.
    placeBadge();
}

// Puts the badge 4 pixels inside the frame's lower right corner. In a 400 x 100 frame, a badge of
// 120 x 24 lands at (276, 72). It is measured anew each time, as its texts change width, and
// raised to stay above the editor.
void ConfigureImportFieldSourceView::placeBadge()
{
    m_badge->adjustSize();
    const QSize size = m_badge->sizeHint();
    m_badge->setGeometry(m_editorFrame->width() - size.width() - 4, m_editorFrame->height() - size.height() - 4,
                         size.width(), size.height());
    m_badge->raise();
}

void ConfigureImportFieldSourceView::refresh()
{
    const bool expression = m_inputMode == InputMode::expression;
    const QColor primary = palette().color(QPalette::WindowText);
    m_fieldChoice->setText(radioText(!expression, m_fieldHeaderTitle + QStringLiteral(" field")));
    m_expressionChoice->setText(radioText(expression, tr("Expression")));

    {
        // Without the blocker, setting the index would emit currentTextChanged while the widgets
        // are half updated.
        const QSignalBlocker blocker(m_fieldList);
        // A field that is not in the list gives -1, which shows no selection; m_selectedCSVField
        // keeps its name all the same.
        const int index = int(m_fields.indexOf(m_selectedCSVField));
        m_fieldList->setCurrentIndex(index);
    }
    m_fieldList->setEnabled(!expression);
    setTextColor(m_expressionLabel, expression ? primary : withAlpha(primary, 0.55f));
    m_editor->setEditorEnabled(expression);
    m_editor->setEnabled(expression);

    m_badgeType->setText(tr("Type: ") + m_expressionResultType + QLatin1Char(','));
    m_badgeValid->setText(m_isExpressionValid ? tr("Yes") : tr("No"));
    m_badgeValid->setStyleSheet(m_isExpressionValid ? QStringLiteral("color: #30d158;") : QStringLiteral("color: #ff453a;"));
    m_badge->setVisible(expression);
    // Placed after the texts were set, since they decide the badge's size.
    placeBadge();

    // The preview is created on entering expression mode and deleted on leaving it, so each entry
    // starts again at the first row. The highlight survives, as it is kept in this view and handed
    // to the new preview.
    if (expression && !m_preview) {
        m_preview = new ConfigureImportEvaluatorPreviewView(true, m_expressionText, m_fields, m_dataRows, m_rightPart);
        m_preview->setFixedWidth(350);
        m_preview->setFocusedActionButton(m_focusedActionButton);
        m_preview->setOnFocusedActionButtonChanged([this](PreviewAction action) { m_focusedActionButton = action; });
        m_rightPart->layout()->addWidget(m_preview);
    } else if (!expression && m_preview) {
        delete m_preview;
        // Cleared after the delete, because setFocusedActionButton() and the code below use this
        // pointer to tell whether a preview exists.
        m_preview = nullptr;
    }
    // Returns at once for an unchanged text, so a new preview, or a refresh for another reason,
    // schedules nothing here.
    if (m_preview)
        m_preview->setExpression(m_expressionText);
    m_rightPart->setVisible(expression);
}

// Returns the view as a plain QWidget, so callers need not know its class. The parent owns it as
// usual in Qt; without one, the caller has to delete it.
QWidget* ConfigureInputSourceUIViewBridge::makeConfigureSourceValueViewWithFieldHeaderTitle(
    const QString& fieldHeaderTitle, const QStringList& fields, const QList<QVariantList>& dataRows,
    const QBImportColumnMappingPtr& mapping, const ConfigureImportFieldSourceView::OnUpdate& onUpdate, QWidget* parent)
{
    return new ConfigureImportFieldSourceView(fieldHeaderTitle, fields, dataRows, mapping, onUpdate, parent);
}

#include "moc_ConfigureImportFieldSourceView.cpp"
