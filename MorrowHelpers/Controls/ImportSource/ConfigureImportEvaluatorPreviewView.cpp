/*
 * Evaluates an import expression against one source row at a time and shows the result above that
 * row's values. A change of the text or the row clears m_debouncedResult, refreshes the view to
 * show the pending state and schedules an evaluation; evaluateNow() stores the outcome and
 * refreshes again. The first show queues an evaluation of its own, without the delay. refresh()
 * derives the texts, colours and button states from the members, so a method that changes a member
 * calls it afterwards. Buttons and keys share the same stepping methods, which keep the index
 * within the rows.
 */
#include "ConfigureImportEvaluatorPreviewView.h"

#include "Controls/ImportSource/ImportSourceButtonStyles.h"
#include "Controls/KeyCapture/KeyEventHandler.h"
#include "Import/ImportEvaluator.h"
#include "Utilities/Debouncer.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Null and missing values are told apart: a database null reads "<null>", an invalid variant gives
// an empty box. Values that convert show as text, 42 as "42", and the rest show their type name.
QString valueDescription(const QVariant& value)
{
    if (isQBNull(value))
        return QStringLiteral("<null>");
    if (!value.isValid())
        return QString();
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromLatin1(value.typeName());
}

QLabel* boxLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(QBFont::fixedPitchFont());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(6);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: rgba(128, 128, 128, 26); border-radius: 4px; }"));
    return label;
}

// Starts from the label's own font and text colour, so it follows the application's look: 12
// points become 11.04, and the colour keeps 70 percent opacity.
QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    label->setFont(font);
    QPalette palette = label->palette();
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.7f);
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

// Builds the widgets and shows the pending state, but evaluates nothing itself; showEvent() starts
// the first evaluation.
ConfigureImportEvaluatorPreviewView::ConfigureImportEvaluatorPreviewView(bool enabled, const QString& expression,
                                                                         const QStringList& fieldNames,
                                                                         const QList<QVariantList>& dataRows,
                                                                         QWidget* parent)
    : QWidget(parent)
    , m_enabled(enabled)
    , m_expression(expression)
    , m_fieldNames(fieldNames)
    , m_dataRows(dataRows)
    , m_debouncer(std::make_unique<Debouncer>(evaluationDelay))
{
    // The view has no size, so it takes no visible room in the widget; its key events go to
    // handleKey().
    m_keyView = KeyEventHandler([this](QKeyEvent* event) { handleKey(event->key()); }).makeView(this);
    m_keyView->setGeometry(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_titleLabel = new QLabel(tr("Expression Preview:"), this);
    layout->addWidget(m_titleLabel);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(captionLabel(tr("Evaluated Output:"), content));
    m_resultLabel = boxLabel(content);
    m_resultLabel->setFont(QBFont::fixedPitchFont());
    stack->addWidget(m_resultLabel);
    stack->addSpacing(16);
    auto* middle = new QFrame(content);
    middle->setFrameShape(QFrame::HLine);
    middle->setFrameShadow(QFrame::Sunken);
    stack->addWidget(middle);
    stack->addSpacing(16);
    stack->addWidget(captionLabel(tr("Preview data:"), content));
    // Box i belongs to field i and to column i of a row. refresh() fills the boxes by that index,
    // so the order of m_valueLabels must stay that of m_fieldNames.
    for (const QString& name : m_fieldNames) {
        auto* line = new QHBoxLayout;
        auto* nameLabel = new QLabel(name + QLatin1Char(':'), content);
        nameLabel->setFixedWidth(100);
        nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont footnote = nameLabel->font();
        footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
        nameLabel->setFont(footnote);
        QPalette palette = nameLabel->palette();
        QColor color = palette.color(QPalette::WindowText);
        color.setAlphaF(0.6f);
        palette.setColor(QPalette::WindowText, color);
        nameLabel->setPalette(palette);
        nameLabel->setToolTip(name);
        line->addWidget(nameLabel);
        QLabel* value = boxLabel(content);
        // Caps the height, so one long value cannot push the other fields far down.
        value->setMaximumHeight(200);
        line->addWidget(value, 1);
        stack->addLayout(line);
        m_valueLabels.append(value);
    }
    stack->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* navigation = new QHBoxLayout;
    m_previousButton = new QPushButton(tr("Previous"), this);
    m_nextButton = new QPushButton(tr("Next"), this);
    for (QPushButton* button : {m_previousButton, m_nextButton}) {
        button->setMinimumWidth(60 + 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin));
        // Without a focus policy a click leaves the keyboard focus where it is, so the arrow keys
        // go on working after the mouse was used.
        button->setFocusPolicy(Qt::NoFocus);
        // In a dialog, an auto-default button could take Return for itself; here handleKey()
        // decides what Return does.
        button->setAutoDefault(false);
    }
    m_positionLabel = new QLabel(this);
    m_positionLabel->setAlignment(Qt::AlignCenter);
    QFont footnote = m_positionLabel->font();
    footnote.setPointSizeF(footnote.pointSizeF() * 0.85);
    m_positionLabel->setFont(footnote);
    navigation->addWidget(m_previousButton);
    navigation->addWidget(m_positionLabel, 1);
    navigation->addWidget(m_nextButton);
    layout->addLayout(navigation);

    // A click also moves the highlight, so a following Return repeats the same step.
    connect(m_previousButton, &QPushButton::clicked, this, [this] {
        setFocusedActionButtonNotifying(PreviewAction::previous);
        showPreviousRow();
    });
    connect(m_nextButton, &QPushButton::clicked, this, [this] {
        setFocusedActionButtonNotifying(PreviewAction::next);
        showNextRow();
    });
    refresh();
}

// Drops a waiting evaluation. One already on its way to the main thread is stopped by the QPointer
// it carries.
ConfigureImportEvaluatorPreviewView::~ConfigureImportEvaluatorPreviewView()
{
    m_debouncer->cancel();
}

void ConfigureImportEvaluatorPreviewView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing again keeps the row and the result; just the first show evaluates.
    if (m_shown)
        return;
    m_shown = true;
    m_debouncedResult.reset();
    refresh();
    QPointer<ConfigureImportEvaluatorPreviewView> self(this);
    // Queued, so the show event finishes before the script runs and does not wait for it. The
    // lambda reads m_expression when it runs, so a text set in the meantime is the one evaluated.
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                self->evaluateNow(self->m_expression);
        },
        Qt::QueuedConnection);
}

void ConfigureImportEvaluatorPreviewView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // refresh() puts explicit colours on the labels, computed from this widget's palette, so a
    // switch between light and dark needs them computed anew. It sets palettes on the children and
    // not on this widget, so it does not trigger itself.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ConfigureImportEvaluatorPreviewView::setPreviewEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void ConfigureImportEvaluatorPreviewView::setExpression(const QString& expression)
{
    // The owning view passes its text on at each of its refreshes. Without this test every one of
    // them would discard the result and evaluate again.
    if (expression == m_expression)
        return;
    m_expression = expression;
    std::fprintf(stdout, "Expression changed. Is now: %s\n", expression.toUtf8().constData());
    std::fflush(stdout);
    // The old result belongs to the old text; clearing it makes resultText() report the pending
    // state until evaluateNow() has run.
    m_debouncedResult.reset();
    refresh();
    scheduleEvaluation(expression);
}

// Does not call the handler, so the owner can set the highlight without hearing its own change
// back.
void ConfigureImportEvaluatorPreviewView::setFocusedActionButton(PreviewAction action)
{
    m_focusedActionButton = action;
    refresh();
}

void ConfigureImportEvaluatorPreviewView::setFocusedActionButtonNotifying(PreviewAction action)
{
    setFocusedActionButton(action);
    if (m_onFocusChanged)
        m_onFocusChanged(action);
}

// Does not check the range itself: showPreviousRow() and showNextRow() do so before calling. As
// with a new text, the old result is cleared before the evaluation is scheduled.
void ConfigureImportEvaluatorPreviewView::setCurrentRowIndex(int index)
{
    if (index == m_currentRowIndex)
        return;
    m_currentRowIndex = index;
    m_debouncedResult.reset();
    refresh();
    scheduleEvaluation(m_expression);
}

void ConfigureImportEvaluatorPreviewView::showPreviousRow()
{
    if (m_currentRowIndex > 0)
        setCurrentRowIndex(m_currentRowIndex - 1);
}

void ConfigureImportEvaluatorPreviewView::showNextRow()
{
    // size() is signed, so with no rows the limit is -1 and nothing moves. With 3 rows the last
    // step is from index 1 to 2.
    if (m_currentRowIndex < m_dataRows.size() - 1)
        setCurrentRowIndex(m_currentRowIndex + 1);
}

void ConfigureImportEvaluatorPreviewView::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no button highlighted, these keys step forward just as with Next highlighted.
        if (m_focusedActionButton == PreviewAction::previous)
            showPreviousRow();
        else
            showNextRow();
        break;
    case Qt::Key_Left:
        // The highlight moves to the arrow's button even at the first or last row, where the row
        // itself stays.
        showPreviousRow();
        setFocusedActionButtonNotifying(PreviewAction::previous);
        break;
    case Qt::Key_Right:
        showNextRow();
        setFocusedActionButtonNotifying(PreviewAction::next);
        break;
    default:
        break;
    }
}

// Pairs names and values by position up to the shorter list: three names and a row of two values
// give two variables. Where a name occurs twice, the later column wins, because insert() replaces
// the value.
QVariantMap ConfigureImportEvaluatorPreviewView::currentRowVariables() const
{
    QVariantMap variables;
    if (m_currentRowIndex < 0 || m_currentRowIndex >= m_dataRows.size())
        return variables;
    const QVariantList& row = m_dataRows.at(m_currentRowIndex);
    for (qsizetype i = 0; i < m_fieldNames.size() && i < row.size(); ++i)
        variables.insert(m_fieldNames.at(i), row.at(i));
    return variables;
}

void ConfigureImportEvaluatorPreviewView::evaluateNow(const QString& expression)
{
    // A fresh evaluator each time, so nothing carries over between rows or texts.
    ImportEvaluator evaluator;
    // Result and text are stored together before refresh(), which reads both. Storing a result,
    // even an invalid one, is what ends the pending state.
    m_debouncedResult = evaluator.evaluateWithExpression(expression, currentRowVariables());
    // The text as the script writes it; without the engine's module, why it is missing.
    m_debouncedText = evaluator.isAvailable() ? evaluator.resultText() : evaluator.exceptionMessage();
    refresh();
}

// The text is captured now, but the row is read when the evaluation runs, through
// currentRowVariables().
void ConfigureImportEvaluatorPreviewView::scheduleEvaluation(const QString& expression)
{
    QPointer<ConfigureImportEvaluatorPreviewView> self(this);
    m_debouncer->debounce([self, expression] {
        // The evaluation touches widgets, so it is passed on to the main thread, and the pointer
        // is tested there, right before its use.
        fc_executeOnMainThread([self, expression] {
            if (self)
                self->evaluateNow(expression);
        });
    });
}

// Tells three states apart: no result yet, a null result, and the rest, which use the stored text.
// An undefined result counts as evaluated, since the optional then holds an invalid variant.
QString ConfigureImportEvaluatorPreviewView::resultText() const
{
    if (!m_debouncedResult)
        return tr("Processing...");
    if (isQBNull(*m_debouncedResult))
        return QStringLiteral("<NULL>");
    return m_debouncedText;
}

// The index counts from 0, the text from 1: index 0 of 5 rows reads "Row 1 of 5".
QString ConfigureImportEvaluatorPreviewView::positionText() const
{
    return tr("Row %1 of %2").arg(m_currentRowIndex + 1).arg(m_dataRows.size());
}

// Writes the whole visible state from the members and changes none of them, so it can be called at
// any time after the constructor has made the widgets.
void ConfigureImportEvaluatorPreviewView::refresh()
{
    const QPalette base = palette();
    const QColor primary = base.color(QPalette::WindowText);
    QColor secondary = primary;
    secondary.setAlphaF(0.55f);

    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, m_enabled ? primary : secondary);
    m_titleLabel->setPalette(titlePalette);

    m_resultLabel->setText(resultText());
    QColor resultColor = primary;
    // Half-transparent blue marks a pending result, and half-transparent text colour a null, which
    // sets the "<NULL>" marker apart from a script that yields that same text.
    if (!m_debouncedResult) {
        resultColor = QColor(0x0a, 0x84, 0xff);
        resultColor.setAlphaF(0.5f);
    } else if (isQBNull(*m_debouncedResult)) {
        resultColor.setAlphaF(0.5f);
    }
    QPalette resultPalette = m_resultLabel->palette();
    resultPalette.setColor(QPalette::WindowText, resultColor);
    m_resultLabel->setPalette(resultPalette);

    // An index outside the rows gives an empty row, which clears the boxes instead of leaving old
    // values in them. The same happens to the boxes beyond a short row's end.
    const QVariantList row =
        m_currentRowIndex >= 0 && m_currentRowIndex < m_dataRows.size() ? m_dataRows.at(m_currentRowIndex) : QVariantList();
    for (qsizetype i = 0; i < m_valueLabels.size(); ++i)
        m_valueLabels.at(i)->setText(i < row.size() ? valueDescription(row.at(i)) : QString());

    m_positionLabel->setText(positionText());
    const int rows = int(m_dataRows.size());
    // With 3 rows, index 0 enables just Next, index 1 both and index 2 just Previous. With no rows
    // both stay off, since 0 < -1 is false.
    m_previousButton->setEnabled(m_enabled && m_currentRowIndex != 0);
    m_nextButton->setEnabled(m_enabled && m_currentRowIndex < rows - 1);
    ConditionalButtonStyle{m_focusedActionButton == PreviewAction::previous}.apply(m_previousButton);
    ConditionalButtonStyle{m_focusedActionButton == PreviewAction::next}.apply(m_nextButton);
}

#include "moc_ConfigureImportEvaluatorPreviewView.cpp"
