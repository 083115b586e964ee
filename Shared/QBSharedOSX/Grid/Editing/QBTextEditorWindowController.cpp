/*
 * Shows a text in an editor sheet, with an optional JSON or XML highlighter, and lets the opener
 * save it on Accept. Setting the text loads the window first, and loading fixes read-only mode, so
 * that mode has to be chosen earlier. After that the first edit by the user raises a changed flag
 * that stays up, while text replaced by code goes through one guarded path that leaves the flag
 * alone. The popup and the opener choose a highlighter through the same setter, which also decides
 * the buttons on show.
 */
#include "Grid/Editing/QBTextEditorWindowController.h"

#include "Editor/JSONHighlighter.h"
#include "Editor/QBHighlightableTextView.h"
#include "Editor/XMLHighlighter.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/JSON/QBJSONFormatter.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

bool titleIs(const QString& title, const QString& expected)
{
    return title.size() == expected.size() && title.compare(expected, Qt::CaseInsensitive) == 0;
}

} // namespace

QBTextEditorWindowController::QBTextEditorWindowController(QWidget* parent) : QBWindowController(parent)
{
    setWindowTitle(QStringLiteral("Edit Text"));
    m_labelTextField = new QLabel(this);
    // A plain text view: the SQL editor's typing aids (brackets, quotes,
    // completion) ask a highlighter questions JSON and XML cannot answer.
    m_textView = new QBHighlightableTextView(this);
    m_textView->setCancelBlock([this] { cancel(); });
    m_acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    m_acceptButton->setDefault(true);
    m_closeButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_prettyPrintButton = new QPushButton(QStringLiteral("Pretty Print"), this);
    m_minifyButton = new QPushButton(QStringLiteral("Minify"), this);
    // Both stay hidden until setHighlighterClass installs a JSON highlighter.
    m_prettyPrintButton->hide();
    m_minifyButton->hide();
    m_highlightAsPopupButton = new QComboBox(this);
    m_highlightAsPopupButton->addItems({QStringLiteral("Plain Text"), QStringLiteral("JSON"), QStringLiteral("XML")});
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_prettyPrintButton, &QPushButton::clicked, this, [this] { onPrettyPrint(); });
    connect(m_minifyButton, &QPushButton::clicked, this, [this] { onMinify(); });
    // QComboBox emits activated for a user's choice only, so the setCurrentIndex calls in
    // setHighlighterClass don't lead back here.
    connect(m_highlightAsPopupButton, &QComboBox::activated, this, [this] { onHighlightAsPopupChanged(); });
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        // Skips text set by replaceText, edits after the first, and anything that happens before
        // the window has loaded.
        if (m_settingText || m_hasChanged || !m_loaded)
            return;
        m_hasChanged = true;
        m_labelTextField->setText(QStringLiteral("You must press accept for any changes to be saved."));
    });

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_highlightAsPopupButton);
    buttons->addWidget(m_prettyPrintButton);
    buttons->addWidget(m_minifyButton);
    buttons->addWidget(m_labelTextField, 1);
    buttons->addWidget(m_closeButton);
    buttons->addWidget(m_acceptButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textView, 1);
    layout->addLayout(buttons);
    resize(720, 480);
}

QBTextEditorWindowController::~QBTextEditorWindowController() = default;

void QBTextEditorWindowController::setIsReadOnly(bool value)
{
    // windowDidLoad has by then applied the mode to the view and buttons, so a later change would
    // leave the flag and the widgets disagreeing.
    if (!m_loaded)
        m_isReadOnly = value;
}

void QBTextEditorWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_textView->initializeLineNumbers();
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (m_isReadOnly) {
        m_textView->setReadOnly(true);
        m_labelTextField->setText(QStringLiteral("This field currently cannot be modified."));
        m_acceptButton->setText(QStringLiteral("Close"));
        // With nothing to accept, one button is enough: the accept button now reads "Close", and
        // onAccept skips the save block in this mode.
        m_closeButton->hide();
    } else {
        m_acceptButton->show();
        m_labelTextField->clear();
    }
}

void QBTextEditorWindowController::setText(const QString& text)
{
    // Does its work on the first call only; later calls just replace the text.
    windowDidLoad();
    replaceText(text);
}

QString QBTextEditorWindowController::text() const
{
    return m_textView->toPlainText();
}

void QBTextEditorWindowController::replaceText(const QString& text)
{
    // setPlainText emits textChanged before it returns, so the flag must be up around it, or
    // merely opening a text would count as an edit.
    m_settingText = true;
    // This also clears the undo history, so undo can't bring back the layout from before a
    // pretty-print or minify.
    m_textView->setPlainText(text);
    QTextCursor cursor = m_textView->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_textView->setTextCursor(cursor);
    m_textView->verticalScrollBar()->setValue(0);
    m_textView->highlight();
    m_settingText = false;
}

void QBTextEditorWindowController::onAccept()
{
    // The block runs before the sheet ends and also when nothing was edited, so it has to check
    // hasChanged itself.
    if (!m_isReadOnly && m_saveBlock)
        m_saveBlock();
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBTextEditorWindowController::onClose()
{
    // Reports OK as onAccept does, but without calling the save block.
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBTextEditorWindowController::cancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

void QBTextEditorWindowController::onPrettyPrint()
{
    replaceText(QBJSONFormatter::beautify(text(), QStringLiteral("    "), false));
}

void QBTextEditorWindowController::onMinify()
{
    replaceText(QBJSONFormatter::minify(text(), false));
}

void QBTextEditorWindowController::setMonospaced(bool monospaced)
{
    const qreal size = m_textView->font().pointSizeF();
    QFont font = monospaced ? QBFont::fixedPitchFont() : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setWeight(QFont::Normal);
    // pointSizeF is -1 for a font sized in pixels, and setPointSizeF needs a positive size; the
    // new font then keeps its own.
    if (size > 0)
        font.setPointSizeF(size);
    m_textView->setFont(font);
}

void QBTextEditorWindowController::onHighlightAsPopupChanged()
{
    QBLog(QStringLiteral("onHighlightAsPopupChanged"));
    const QString title = m_highlightAsPopupButton->currentText();
    if (titleIs(title, QStringLiteral("JSON"))) {
        setMonospaced(true);
        setHighlighterClass(jsonHighlighterClass());
    } else if (titleIs(title, QStringLiteral("XML"))) {
        setMonospaced(true);
        setHighlighterClass(xmlHighlighterClass());
    } else {
        setMonospaced(false);
        setHighlighterClass({});
    }
}

QBTextEditorWindowController::HighlighterClass QBTextEditorWindowController::jsonHighlighterClass()
{
    // A factory rather than a finished highlighter, because the document belongs to the window's
    // text view and is passed in by setHighlighterClass.
    return [](QTextDocument* document) { return std::make_shared<JSONHighlighter>(document); };
}

QBTextEditorWindowController::HighlighterClass QBTextEditorWindowController::xmlHighlighterClass()
{
    return [](QTextDocument* document) { return std::make_shared<XMLHighlighter>(document); };
}

void QBTextEditorWindowController::setHighlighterClass(const HighlighterClass& highlighterClass)
{
    // Hidden first and shown again only for JSON, so a switch from JSON to XML or plain text
    // leaves neither button behind.
    m_prettyPrintButton->hide();
    m_minifyButton->hide();
    if (!highlighterClass) {
        m_syntaxHighlighter.reset();
        m_textView->setSyntaxHighlighter(nullptr);
        m_textView->highlight();
        return;
    }
    m_syntaxHighlighter = highlighterClass(m_textView->document());
    m_textView->setSyntaxHighlighter(m_syntaxHighlighter);
    // A factory may return null; the title is then empty and neither branch below applies.
    const QString title = m_syntaxHighlighter ? m_syntaxHighlighter->highlighterTitle() : QString();
    if (titleIs(title, QStringLiteral("JSON"))) {
        m_prettyPrintButton->show();
        m_minifyButton->show();
        setMonospaced(true);
        // The index follows the order of the items added in the constructor: 0 plain text, 1 JSON,
        // 2 XML. Reordering them there means changing it here.
        m_highlightAsPopupButton->setCurrentIndex(1);
    } else if (titleIs(title, QStringLiteral("XML"))) {
        setMonospaced(true);
        m_highlightAsPopupButton->setCurrentIndex(2);
    }
    m_textView->highlight();
}

#include "moc_QBTextEditorWindowController.cpp"
