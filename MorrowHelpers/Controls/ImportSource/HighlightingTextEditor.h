#pragma once

#include "MorrowHelpersExport.h"

#include <QColor>
#include <QList>
#include <QPlainTextEdit>
#include <QStringList>

#include <functional>
#include <memory>

class Debouncer;
class QSyntaxHighlighter;

// A plain text view that reports every mouse press to its owner before
// handling it.
class MORROWHELPERS_EXPORT ClickableTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ClickableTextView(QWidget* parent = nullptr);

    const std::function<void()>& onClick() const { return m_onClick; }
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onClick;
};

// The small code editor of an import column's JavaScript expression: a
// monospaced text that colours field references, keywords, functions and
// literals, hands its text to the owner 0.1 seconds after the last keystroke
// and reports clicks.
class MORROWHELPERS_EXPORT HighlightingTextEditor : public ClickableTextView {
    Q_OBJECT

public:
    enum class Color { blue, red, purple, orange, green, teal };
    struct ColorRange {
        qsizetype start;
        qsizetype length;
        Color color;
        bool operator==(const ColorRange& other) const = default;
    };

    static constexpr double debounceDelay = 0.1;

    explicit HighlightingTextEditor(QWidget* parent = nullptr);
    ~HighlightingTextEditor() override;

    // The bound text: replacing it from outside replaces the whole string.
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Called with the new text once typing pauses.
    void setOnTextChanged(std::function<void(const QString&)> onTextChanged) { m_onTextChanged = std::move(onTextChanged); }

    const QStringList& fields() const { return m_fields; }
    void setFields(const QStringList& fields);
    bool isEditorEnabled() const { return !isReadOnly(); }
    void setEditorEnabled(bool enabled) { setReadOnly(!enabled); }

    // The colour of every character of the text that a rule colours, later
    // rules winning, as runs of one colour in text order.
    static QList<ColorRange> colorRanges(const QString& text, const QStringList& fields);
    static QColor colorFor(Color color, bool dark);

private:
    void scheduleTextUpdate();

    QString m_text;
    QStringList m_fields;
    std::function<void(const QString&)> m_onTextChanged;
    std::unique_ptr<Debouncer> m_debouncer;
    QSyntaxHighlighter* m_highlighter;
};
