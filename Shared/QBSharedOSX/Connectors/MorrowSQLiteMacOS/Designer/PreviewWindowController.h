#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowCore/Highlighting/HighligherDelegate.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QColor>

#include <memory>

class QBTextView;
class SQLHighlighter;
class SQLiteChange;

// The preview of one change: its SQL before (left) and after (right), both
// highlighted as SQL, with removed text marked on the left and added text on
// the right. The right side can be edited; OK (1) leaves the text in
// getCode for the caller to store as the change's new SQL.
class MORROWSQLITEMACOS_EXPORT PreviewWindowController : public QBWindowController,
                                                         public HighligherDelegate,
                                                         public SQLHighligherDelegate {
    Q_OBJECT

public:
    explicit PreviewWindowController(QWidget* parent = nullptr);
    ~PreviewWindowController() override;

    // Made once for the class: translucent red and green.
    static const QColor& deleteColor();
    static const QColor& addColor();

    const std::shared_ptr<SQLiteChange>& change() const { return m_change; }
    void setChange(const std::shared_ptr<SQLiteChange>& change) { m_change = change; }
    // Not owned; may be absent.
    SQLHighligherDelegate* sqlDocument() const { return m_sqlDocument; }
    void setSqlDocument(SQLHighligherDelegate* document) { m_sqlDocument = document; }

    // Sets up the views and shows the texts; run when first shown.
    void windowDidLoad();
    // The right view's current text.
    QString getCode() const;
    void onAccept();
    void onCancel();
    // Applies the syntax highlighting switch and the current theme.
    void applicationPreferencesChanged();

    // The SQL document's names, forwarded.
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList& databases) override;
    std::optional<QStringList> tableNames() override;
    std::optional<QStringList> columnNames() override;
    // Marks the differences after each pass of the right view's highlighter.
    void highlighterFinishedHighlighting(QBSyntaxHighlighter* highlighter, QBRange range) override;
    // The marking itself, also for tests.
    void markDifferences();

    QBTextView* leftTextView() const { return m_leftTextView; }
    QBTextView* rightTextView() const { return m_rightTextView; }
    SQLHighlighter* leftHighlighter() const { return m_leftHighlighter.get(); }
    SQLHighlighter* rightHighlighter() const { return m_rightHighlighter.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWindow();
    static void configureTextView(QBTextView* textView);

    std::shared_ptr<SQLiteChange> m_change;
    SQLHighligherDelegate* m_sqlDocument = nullptr;
    QBTextView* m_leftTextView = nullptr;
    QBTextView* m_rightTextView = nullptr;
    std::shared_ptr<SQLHighlighter> m_leftHighlighter;
    std::shared_ptr<SQLHighlighter> m_rightHighlighter;
    bool m_loaded = false;
    bool m_marking = false;
};
