#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Editor/Completion/QBTextViewAutocompleteTableCellView.h>
#include <QBSharedOSX/Editor/Completion/QBTextViewCompletionsWindowTableView.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <QBCore/Text/QBStyledText.h>

#include <QFont>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QWidget>

class QBTextViewCompletionsModel;

// The completion popup under (or above) the SQL editor's caret: one row per
// entry with a type mark, the coloured name, the dimmed parent or type word,
// and right-aligned details. It takes no focus: the editor routes the keys.
class QBSHARED_EXPORT QBTextViewCompletionsWindow : public QWidget {
    Q_OBJECT

public:
    // The popup is a tool window of the editor's window, hidden until placed.
    explicit QBTextViewCompletionsWindow(QWidget* targetTextView);
    ~QBTextViewCompletionsWindow() override;

    void setCompletions(const QList<QBAutocompleteEntryPtr>& completions, const QString& parentWord,
                        const QString& partialWord, const QString& fullPartialWord);
    // Sizes and places the popup at the caret rectangle (global coordinates)
    // and shows it; false with no entries (hidden) or no caret rectangle.
    bool updateWindowLocation(const QRect& caretRect);
    // Where the popup goes: below the caret, or above it when it would pass the screen's bottom.
    static QRect frameForCaret(const QRect& caretRect, QSize contentSize, qint64 partialWordWidth,
                               const QRect& screen);

    QString displayForSelectedCompletion() const;
    QString insertionStringForSelectedCompletion() const;
    qint32 insertionComplectionType() const;
    int selectedRow() const;
    void selectRow(int row);

    void navigateToNextCompletion();
    void navigateToPreviousCompletion();
    void scrollPageDown();
    void scrollPageUp();

    QBTextViewCompletionsWindowTableView* completionsTableView() const { return m_tableView; }
    const QList<QBAutocompleteEntryPtr>& completions() const { return m_completions; }
    const QString& partialWord() const { return m_partialWord; }
    const QString& fullPartialWord() const { return m_fullPartialWord; }
    const QString& parentWord() const { return m_parentWord; }
    QWidget* targetTextView() const { return m_targetTextView; }
    bool closing() const { return m_closing; }
    qreal rowHeight() const { return m_rowHeight; }
    // The widest label, measured over at most 100 candidates picked by length.
    qreal calculateLongestDisplay() const;

    // The type word, name colour and mark of a completion type.
    static QString typeWord(const QBAutocompleteEntry& entry);
    static QColor nameColor(qint32 completionType);
    // A join suggestion coloured word by word: keywords from AS, ON, JOIN or
    // FROM on dimmed, tables and columns in their colours (full strength
    // before the JOIN), "=" dimmed. Comments and quoted text keep no colour.
    static QBStyledText highlightJoinString(const QBAutocompleteEntry& entry);

    // Closes once; a second call does nothing.
    void closeWindow();

    // The style a selected row swaps its name to; none by default.
    void setAlternativeTextColor(const std::optional<QColor>& color) { m_alternativeTextColor = color; }
    void setAlternativeTextFont(const std::optional<QFont>& font) { m_alternativeTextFont = font; }
    // The name's style in a row: the type's colour and the popup's font,
    // swapped to the alternatives while the row is emphasised.
    QBTextViewAutocompleteTableCellView cellViewForEntry(const QBAutocompleteEntry& entry, bool emphasized) const;

Q_SIGNALS:
    // The selected entry changed (also when the popup first shows).
    void navigated();
    // A row was double-clicked.
    void activated();
    void windowWillClose();

private:
    void selectionChanged();

    QPointer<QWidget> m_targetTextView;
    QList<QBAutocompleteEntryPtr> m_completions;
    QString m_parentWord;
    QString m_partialWord;
    QString m_fullPartialWord;
    QBTextViewCompletionsWindowTableView* m_tableView = nullptr;
    QBTextViewCompletionsModel* m_model = nullptr;
    QFont m_font;
    qreal m_fontHeight = 0;
    qreal m_rowHeight = 0;
    qint64 m_pagePauseUntil = 0;
    bool m_closing = false;
    std::optional<QColor> m_alternativeTextColor;
    std::optional<QFont> m_alternativeTextFont;
};
