#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <functional>
#include <memory>

class QBSyntaxHighlighter;
class QBHighlightableTextView;
class QComboBox;
class QLabel;
class QPushButton;
class QTextDocument;

// The text editor of a long text, JSON or XML cell. The opener sets
// read-only mode, the text and a save block; Accept calls the block, in
// which the opener reads hasChanged and text. Pretty-printing and
// minifying rewrite the text without counting as an edit.
class QBSHARED_EXPORT QBTextEditorWindowController : public QBWindowController {
    Q_OBJECT

public:
    // Makes a highlighter over a document; empty for none.
    using HighlighterClass = std::function<std::shared_ptr<QBSyntaxHighlighter>(QTextDocument* document)>;

    explicit QBTextEditorWindowController(QWidget* parent = nullptr);
    ~QBTextEditorWindowController() override;

    // Before the window loads; later calls change nothing.
    void setIsReadOnly(bool value);
    bool isReadOnly() const { return m_isReadOnly; }
    void setText(const QString& text);
    QString text() const;
    bool hasChanged() const { return m_hasChanged; }
    void setSaveBlock(std::function<void()> block) { m_saveBlock = std::move(block); }
    void setHighlighterClass(const HighlighterClass& highlighterClass);
    static HighlighterClass jsonHighlighterClass();
    static HighlighterClass xmlHighlighterClass();

    void windowDidLoad();
    void onAccept();
    void onClose();
    void cancel();
    void onPrettyPrint();
    void onMinify();
    void onHighlightAsPopupChanged();

    QLabel* labelTextField() const { return m_labelTextField; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QPushButton* closeButton() const { return m_closeButton; }
    QPushButton* prettyPrintButton() const { return m_prettyPrintButton; }
    QPushButton* minifyButton() const { return m_minifyButton; }
    QComboBox* highlightAsPopupButton() const { return m_highlightAsPopupButton; }
    QBHighlightableTextView* textView() const { return m_textView; }
    const std::shared_ptr<QBSyntaxHighlighter>& syntaxHighlighter() const { return m_syntaxHighlighter; }

private:
    void replaceText(const QString& text);
    void setMonospaced(bool monospaced);

    QLabel* m_labelTextField = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QPushButton* m_prettyPrintButton = nullptr;
    QPushButton* m_minifyButton = nullptr;
    QBHighlightableTextView* m_textView = nullptr;
    QComboBox* m_highlightAsPopupButton = nullptr;
    std::shared_ptr<QBSyntaxHighlighter> m_syntaxHighlighter;
    bool m_hasChanged = false;
    bool m_isReadOnly = false;
    bool m_loaded = false;
    bool m_settingText = false;
    std::function<void()> m_saveBlock;
};
