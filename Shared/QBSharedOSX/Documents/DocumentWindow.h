#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Windows/MorrowWindow.h>
#include <QPointer>

class Document;
class QSplitter;

// The window of one main-window document: the database tree on the left and
// the tab strip on the right of one splitter. Closing goes through its
// document, which may ask first. The title is shown in the window's own
// title field, so the window hides its title text.
class QBSHARED_EXPORT DocumentWindow : public MorrowWindow {
    Q_OBJECT

public:
    // Small enough for half a laptop's screen, large enough for the tree at
    // its narrowest beside an editor that still shows a line of SQL.
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 400;

    explicit DocumentWindow(Document* document);
    ~DocumentWindow() override;

    Document* document() const { return m_document; }
    QSplitter* splitView() const { return m_splitView; }
    // The split view's leading edge relative to the window's content:
    // negative while the tree slides out to the left, 0 otherwise. The
    // trailing edge stays with the content's.
    int splitViewLeadingOffset() const { return m_leadingOffset; }
    void setSplitViewLeadingOffset(int offset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Files dropped on the window go to its document, which refuses a drop
    // that opens nothing.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<Document> m_document;
    void layoutSplitView();

    QWidget* m_contentView;
    QSplitter* m_splitView;
    int m_leadingOffset = 0;
};
