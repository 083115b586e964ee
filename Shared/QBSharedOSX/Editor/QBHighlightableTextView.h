#pragma once

#include "QBSharedExport.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>

class NoodleLineNumberView;
class QBSyntaxHighlighter;

// A plain text view (not the SQL editor) with a highlighter, a line-number
// gutter and a cancel block that Escape runs.
class QBSHARED_EXPORT QBHighlightableTextView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit QBHighlightableTextView(QWidget* parent = nullptr);
    ~QBHighlightableTextView() override;

    // The gutter in the theme's colours, without a separator.
    void initializeLineNumbers();
    NoodleLineNumberView* lineNumberView() const { return m_lineNumberView; }

    const std::shared_ptr<QBSyntaxHighlighter>& syntaxHighlighter() const { return m_syntaxHighlighter; }
    void setSyntaxHighlighter(const std::shared_ptr<QBSyntaxHighlighter>& highlighter);
    // Drops every cached colour and colours the text in view again, keeping a selection that still fits.
    void highlight();
    void highlightCurrentVisibileRange(bool clearCache);

    void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
    // Runs the cancel block once; a cancel from inside the block does nothing.
    void cancel();
    bool isCancelling() const { return m_isCancelling; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutGutter();

    std::function<void()> m_cancelBlock;
    NoodleLineNumberView* m_lineNumberView = nullptr; // a child of the view
    bool m_isCancelling = false;
    bool m_highlightQueued = false;
    std::shared_ptr<QBSyntaxHighlighter> m_syntaxHighlighter;
};
