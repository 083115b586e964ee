// The SQL editor's remaining commands: rich-text copy data, printing, the
// find bar, the undo hooks, the debug menu, the bracket flash and the key history.
#include "Editor/JSONHighlighter.h"
#include "Editor/QBTextView.h"
#include "Editor/QBTextFindBar.h"
#include "Editor/QBTextViewMenuHelperDelegate.h"
#include "Dialogs/QBDialogProvider.h"
#include "Dialogs/MorrowPrintingModule.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBKeyboardShortcut.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBNXMultiCursorTextView/View/QBNXDocumentTextSource.h>

#include "Editor/Completion/QBTextViewCompletionRules.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int flashDurationMs = 600;
constexpr qsizetype debugHistoryLimit = 50;

QString rangeString(qint64 location, qint64 length)
{
    return QStringLiteral("{%1, %2}").arg(location).arg(length);
}

QByteArray rtfEscaped(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u == u'\n') {
            out += "\\par\n";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\r') {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Signed 16-bit code units, each with "?" for readers without Unicode.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Every run of the styled text in a document, over a white or given background.
void fillDocument(QTextDocument& document, const QBStyledText& text, const QFont& font)
{
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    for (const QBStyledText::Run& run : text.runs()) {
        QTextCharFormat format = run.format;
        format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        cursor.insertText(text.string().mid(run.range.location, run.range.length), format);
    }
}

quint64 macModifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= QBEventModifierFlagShift;
    if (modifiers & Qt::MetaModifier)
        flags |= QBEventModifierFlagControl;
    if (modifiers & Qt::AltModifier)
        flags |= QBEventModifierFlagOption;
    if (modifiers & Qt::ControlModifier)
        flags |= QBEventModifierFlagCommand;
    return flags;
}

} // namespace

// ---- Rich text ----

QByteArray QBTextView::rtfData(const QBStyledText& text, const QFont& font, const QColor& background)
{
    QList<QRgb> colors;
    const auto colorIndex = [&colors](const QColor& color) {
        const QRgb rgb = color.rgb();
        qsizetype at = colors.indexOf(rgb);
        if (at < 0) {
            colors.append(rgb);
            at = colors.size() - 1;
        }
        return at + 1; // entry 0 is the reader's automatic colour
    };
    const QList<QBStyledText::Run> runs = text.runs();
    const qsizetype backgroundIndex = background.isValid() ? colorIndex(background) : 0;
    QByteArray body;
    for (const QBStyledText::Run& run : runs) {
        const QTextCharFormat& format = run.format;
        QByteArray controls;
        const QBrush foreground = format.foreground();
        controls += "\\cf" + QByteArray::number(foreground.style() != Qt::NoBrush ? colorIndex(foreground.color()) : 0);
        const QBrush runBackground = format.background();
        const qsizetype cb = runBackground.style() != Qt::NoBrush ? colorIndex(runBackground.color()) : backgroundIndex;
        controls += "\\cb" + QByteArray::number(cb) + "\\chcbpat" + QByteArray::number(cb);
        controls += format.fontWeight() >= QFont::Bold ? "\\b" : "\\b0";
        controls += format.fontItalic() ? "\\i" : "\\i0";
        body += "{" + controls + " " + rtfEscaped(QStringView(text.string()).mid(run.range.location, run.range.length)) + "}";
    }
    QByteArray table = "{\\colortbl;";
    for (const QRgb rgb : colors)
        table += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
                 QByteArray::number(qBlue(rgb)) + ";";
    table += "}";
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
    QByteArray result = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern " + rtfEscaped(font.family()) + ";}}" +
                        table + "\n\\f0\\fs" + QByteArray::number(qRound(points * 2)) + " " + body + "}";
    return result;
}

// ---- Printing ----

void QBTextView::onPrint()
{
    QBError error;
    MorrowPrinting* printing = MorrowPrintingModule::shared().printing(&error);
    if (!printing) {
        QBAlert alert;
        alert.messageText = tr("The document cannot be printed.");
        alert.informativeText = error.localizedDescription();
        QBDialogProvider::shared().beginAlert(this, alert, {});
        return;
    }
    std::shared_ptr<QPrinter> printer = printing->makePrinter();
    const QPointer<QBTextView> guard(this);
    QBDialogProvider::shared().beginPrintDialog(this, printer.get(), [guard, printer](bool accepted) {
        if (guard && accepted)
            guard->printDocument(printer.get());
    });
}

bool QBTextView::printDocument(QPrinter* printer)
{
    MorrowPrinting* printing = printer ? MorrowPrintingModule::shared().printing() : nullptr;
    if (!printing)
        return false;
    const CoderThemePointer printerTheme = CoderTheme::printerTheme();
    QBStyledText styled;
    if (m_syntaxHighlighter) {
        const CoderThemePointer remembered = m_syntaxHighlighter->theme();
        m_syntaxHighlighter->setTheme(printerTheme);
        styled = m_syntaxHighlighter->highlightedAttributedStringForRange({0, textLength()});
        m_syntaxHighlighter->setTheme(remembered);
    }
    if (styled.string() != string())
        styled = QBStyledText(string());
    QTextCharFormat white;
    white.setBackground(Qt::white);
    styled.addAttributes(white, {0, styled.length()});

    const QFont printFont = printerTheme ? printerTheme->font() : font();
    return printing->printDocument(printer, QMarginsF(72, 72, 72, 90), [&styled, &printFont](QTextDocument& document) {
        fillDocument(document, styled, printFont);
    });
}

// ---- Find bar ----

void QBTextView::setFindBarSearchField(QLineEdit* field)
{
    m_findBarSearchField = field;
}

void QBTextView::performFindPanelAction()
{
    showFindBar(false);
}

void QBTextView::performReplacePanelAction()
{
    showFindBar(true);
}

void QBTextView::showFindBar(bool replacing)
{
    Q_EMIT findPanelActionRequested();
    // Without a host's bar the view shows its own over the text.
    if (!m_findBarSearchField) {
        if (!m_findBar)
            m_findBar = new QBTextFindBar(this);
        m_findBarSearchField = m_findBar->searchField();
    }
    if (m_findBar && m_findBarSearchField == m_findBar->searchField()) {
        m_findBar->useSelection();
        m_findBar->showBar(replacing);
        return;
    }
    // A host's own field takes a selection of one line as it is.
    const QBNXRange selection = selectedRange();
    const QString selected = string().mid(selection.location, selection.length);
    if (selection.length > 0 && m_findBarSearchField && !selected.contains(u'\n'))
        m_findBarSearchField->setText(selected);
}

void QBTextView::findAgain(bool backwards)
{
    // A host's own field searches in its own way: the find action hands over to it.
    if (m_findBarSearchField && (!m_findBar || m_findBarSearchField != m_findBar->searchField())) {
        showFindBar(false);
        return;
    }
    if (!m_findBar) {
        m_findBar = new QBTextFindBar(this);
        m_findBarSearchField = m_findBar->searchField();
    }
    m_findBar->findAgain(backwards);
}

void QBTextView::performFindNextAction(const QVariant&)
{
    findAgain(false);
}

void QBTextView::performFindPreviousAction(const QVariant&)
{
    findAgain(true);
}

QBTextFindBar* QBTextView::findBar() const
{
    return m_findBar;
}

void QBTextView::performFindPanelAction(const QVariant&)
{
    performFindPanelAction();
}

void QBTextView::performReplacePanelAction(const QVariant&)
{
    performReplacePanelAction();
}

void QBTextView::onAddCaretAbove(const QVariant&)
{
    handleKeyboardAddCursorUp();
}

void QBTextView::onAddCaretBelow(const QVariant&)
{
    handleKeyboardAddCursorDown();
}

void QBTextView::onJumpToMatchingBracket(const QVariant&)
{
    if (!handleMoveToMatchingBracket(false))
        beep();
}

void QBTextView::onSelectToMatchingBracket(const QVariant&)
{
    if (!handleMoveToMatchingBracket(true))
        beep();
}

void QBTextView::onShiftLeft(const QVariant&)
{
    onShiftLeft();
}

void QBTextView::onShiftRight(const QVariant&)
{
    onShiftRight();
}

void QBTextView::onGoToLine(const QVariant&)
{
    onGoToLine();
}

void QBTextView::onPrint(const QVariant&)
{
    onPrint();
}

bool QBTextView::validateMenuItem(const QByteArray& action, const QString&) const
{
    if (action == "onShiftLeft" || action == "onShiftRight" || action == "performReplacePanelAction"
        || action == "onAddCaretAbove" || action == "onAddCaretBelow")
        return !isReadOnly();
    return true;
}

// ---- Undo and redo ----

void QBTextView::undo()
{
    const QBRange preview = m_partialWordCompletionRange;
    if (m_completionsWindow && preview.location != QBNotFound && preview.length > 0 &&
        document()->availableUndoSteps() == m_previewUndoSteps) {
        // The preview is the last edit: undoing it takes it out without a new
        // step, so the undo that follows reaches the user's own last edit.
        QBLog(QStringLiteral("QBTextView - Undo"));
        m_partialWordCompletionRange = QBRange{QBNotFound, QBNotFound};
        invalidateAutocomplete();
        QBVerticalIndentTextView::undo();
        fixScrollerPositionBug(false);
    } else {
        onUndo();
    }
    QBVerticalIndentTextView::undo();
}

void QBTextView::redo()
{
    onRedo();
    QBVerticalIndentTextView::redo();
}

void QBTextView::onUndo()
{
    QBLog(QStringLiteral("QBTextView - Undo"));
    if (!m_completionsWindow)
        return;
    // The preview is part of the text: undoing over it would take the typed text with it.
    cancelCompletionAndRemovePartialText();
    invalidateAutocomplete();
    fixScrollerPositionBug(false);
}

void QBTextView::onRedo()
{
    QBLog(QStringLiteral("QBTextView - Redo"));
    if (!m_completionsWindow)
        return;
    cancelCompletionAndRemovePartialText();
    invalidateAutocomplete();
    fixScrollerPositionBug(false);
}

// ---- Debug commands ----

void QBTextView::onToggleSyntaxHighlightDebug(bool on)
{
    QBLog(QStringLiteral("Syntax highlight debug toggled: %1").arg(on ? QStringLiteral("on") : QStringLiteral("off")));
    if (m_syntaxHighlighter) {
        m_syntaxHighlighter->setDebugEnabled(on);
        highlightCurrentVisibileRange(true);
    }
}

void QBTextView::onRehighlight()
{
    highlight();
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        setFont(theme->font());
}

void QBTextView::debugAutocomplete(const std::function<void(const QVariantMap&)>& block)
{
    const QString text = string();
    const QBNXRange selection = selectedRange();
    QVariantMap dictionary{{QStringLiteral("query"), text},
                           {QStringLiteral("range"), rangeString(selection.location, selection.length)}};
    if (!m_completionDelegate) {
        dictionary.insert(QStringLiteral("entries"), QVariantList());
        dictionary.insert(QStringLiteral("foreignKeys"), QVariantList());
        block(dictionary);
        return;
    }
    const qint32 mode = QBTextViewCompletionRules::uppercaseMode(text, selection.location);
    const bool joins = MorrowApplicationPreferences::sharedInstance().enableAutocompleteJoins();
    const QPointer<QBTextView> guard(this);
    // No cancel first: the running request of a session goes on.
    m_completionDelegate->beginGettingCompletionsForString(
        text, QBRange{selection.location, selection.length}, mode, true, joins,
        [guard, dictionary, block](const std::optional<QList<QBAutocompleteEntryPtr>>& entries, const QString&,
                                   QBRange) mutable {
            if (!guard)
                return;
            QVariantList list;
            for (const QBAutocompleteEntryPtr& entry : entries.value_or(QList<QBAutocompleteEntryPtr>()))
                list.append(entry->dictionaryRepresention());
            QVariantList keys;
            const std::shared_ptr<MorrowDBC> dbc =
                guard->m_completionDelegate ? guard->m_completionDelegate->dbc() : nullptr;
            if (dbc) {
                const std::optional<MorrowForeignKeyList> cached = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
                for (const auto& key : cached.value_or(MorrowForeignKeyList()))
                    keys.append(key->dictionaryRepresentation());
            }
            dictionary.insert(QStringLiteral("entries"), list);
            dictionary.insert(QStringLiteral("foreignKeys"), keys);
            block(dictionary);
        });
}

void QBTextView::onDebugAutocomplete()
{
    const QPointer<QBTextView> guard(this);
    debugAutocomplete([guard](const QVariantMap& dictionary) {
        if (!guard)
            return;
        const QString json = QString::fromUtf8(QJsonDocument::fromVariant(dictionary).toJson(QJsonDocument::Indented));
        auto* sheet = new QDialog(guard);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setObjectName(QStringLiteral("QBTextViewDebugAutocompleteSheet"));
        sheet->setWindowTitle(QStringLiteral("Autocomplete"));
        auto* editor = new QPlainTextEdit(sheet);
        editor->setReadOnly(true);
        const CoderThemePointer theme = CoderTheme::currentTheme();
        JSONHighlighter highlighter;
        highlighter.setTheme(theme);
        fillDocument(*editor->document(), highlighter.highlightString(json, theme), theme ? theme->font() : guard->font());
        if (theme) {
            QPalette palette = editor->palette();
            palette.setColor(QPalette::Base, theme->backgroundColor());
            palette.setColor(QPalette::Text, theme->plainTextColor());
            editor->setPalette(palette);
        }
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
        QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, [sheet]() { sheet->done(0); });
        auto* layout = new QVBoxLayout(sheet);
        layout->addWidget(editor);
        layout->addWidget(buttons);
        sheet->resize(640, 480);
        QBDialogProvider::shared().beginSheet(guard, sheet);
    });
}

void QBTextView::onDebugLoadForeignKeys()
{
    if (!m_menuDelegate || !m_menuDelegate->debugLoadForeignKeys())
        beep();
}

// ---- Bracket flash ----

bool QBTextView::isFlashing() const
{
    return m_flashTimer && m_flashTimer->isActive() && m_lastFlashedIndex != QBNotFound;
}

void QBTextView::flashCharacter(qint64 index)
{
    m_lastFlashedIndex = index;
    if (!m_flashTimer) {
        m_flashTimer = new QTimer(this);
        m_flashTimer->setSingleShot(true);
        m_flashTimer->setInterval(flashDurationMs);
        connect(m_flashTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    }
    m_flashTimer->start();
    viewport()->update();
}

void QBTextView::drawFlash(QPainter& painter)
{
    if (!isFlashing() || m_lastFlashedIndex >= textLength())
        return;
    QTextCursor cursor(document());
    cursor.setPosition(int(m_lastFlashedIndex));
    const QRect caret = cursorRect(cursor);
    // The one character, read in place: this paints with every frame of the flash.
    const QString character(QChar(QBNXDocumentTextSource(document()).at(m_lastFlashedIndex)));
    const QFontMetricsF metrics(font());
    // The find indicator: the character in black on a yellow bubble.
    const QRectF box(caret.left() - 1.5, caret.top(), metrics.horizontalAdvance(character) + 3, caret.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 90));
    painter.setBrush(QColor(255, 221, 0));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, character);
    painter.restore();
}

// ---- Inserting after the caret ----

void QBTextView::insertTextAfterInsertionPoint(const QString& text)
{
    const QBNXRange selection = selectedRange();
    if (!shouldChangeTextInRange(selection, text))
        return;
    replaceUndoable({selection.location, selection.length}, text);
    didChangeText();
    setSelectedRange(QBNXRange{selection.location, 0});
}

// ---- Key history ----

QString QBTextView::debugTimeDisplay()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void QBTextView::recordKeyPress(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const QVariantMap flags{
        {QStringLiteral("raw"), macModifierFlags(modifiers) & ~quint64(0xffff)},
        {QStringLiteral("control"), bool(modifiers & Qt::MetaModifier)},
        {QStringLiteral("shift"), bool(modifiers & Qt::ShiftModifier)},
        {QStringLiteral("option"), bool(modifiers & Qt::AltModifier)},
        {QStringLiteral("cmd"), bool(modifiers & Qt::ControlModifier)},
    };
    const QBNXRange selection = selectedRange();
    addToDebugHistory({
        {QStringLiteral("flags"), flags},
        {QStringLiteral("keyCode"), event->key()},
        {QStringLiteral("characters"), event->text().isEmpty() ? QStringLiteral("nil") : event->text()},
        {QStringLiteral("length"), textLength()},
        {QStringLiteral("selectionRange"), rangeString(selection.location, selection.length)},
    });
}

void QBTextView::addToDebugHistory(const QVariantMap& record)
{
    QVariantMap copy = record;
    copy.insert(QStringLiteral("x.when"), debugTimeDisplay());
    copy.insert(QStringLiteral("x.self"), QString::asprintf("%p", static_cast<void*>(this)));
    copy.insert(QStringLiteral("x.completionsWindow"),
                QString::asprintf("%p", static_cast<void*>(m_completionsWindow.data())));
    copy.insert(QStringLiteral("x.completionsWindow.isVisible"),
                isAutocompleteWindowVisible() ? QStringLiteral("YES") : QStringLiteral("NO"));
    m_debugHistory.prepend(copy);
    while (m_debugHistory.size() > debugHistoryLimit)
        m_debugHistory.removeLast();
}

// ---- Editor chords ----

void QBTextView::applyEditorShortcutPreferences()
{
    const MorrowShortcutPreferences& shortcuts = MorrowApplicationPreferences::sharedInstance().shortcutPreferences();
    for (const MorrowShortcutPreferences::EditorCommandInfo& info : MorrowShortcutPreferences::editorCommands()) {
        // The caret commands are the Edit menu's, which holds their keys.
        if (int(info.command) >= int(m_editorShortcuts.size()))
            continue;
        const QBKeyboardShortcut& shortcut = shortcuts.editorShortcut(info.command);
        setEditorShortcuts(EditorCommand(int(info.command)),
                           shortcut.keyEquivalent().isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{shortcut.keySequence()});
    }
}
