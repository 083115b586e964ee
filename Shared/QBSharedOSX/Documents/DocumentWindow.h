#pragma once

#include "QBSharedExport.h"

#include <QMainWindow>
#include <QPointer>

class Document;
class QSplitter;

// The window of one main-window document: the database tree on the left and
// the tab strip on the right of one splitter. Closing goes through its
// document, which may ask first.
class QBSHARED_EXPORT DocumentWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit DocumentWindow(Document* document);
    ~DocumentWindow() override;

    Document* document() const { return m_document; }
    QSplitter* splitView() const { return m_splitView; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Files dropped on the window go to its document, which refuses a drop
    // that opens nothing.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<Document> m_document;
    QSplitter* m_splitView;
};
