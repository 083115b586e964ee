#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;
class QBHighlightableTextView;
class QBSyntaxHighlighter;
class QTextDocument;

// The "Results (JSON)" tab of a results area: the documents of one result
// set of the run as read-only, highlighted JSON. The text of a large result
// can take long to make, so it is made on a background queue, and only once
// the pane has been the active result tab. Main thread only.
class QBSHARED_EXPORT QBNoSQLJsonResultsViewController : public QBViewController {
    Q_OBJECT

public:
    // Makes a highlighter on the text view's document.
    using HighlighterClass = std::function<std::shared_ptr<QBSyntaxHighlighter>(QTextDocument*)>;

    explicit QBNoSQLJsonResultsViewController(QWidget* parent = nullptr);
    ~QBNoSQLJsonResultsViewController() override;

    QBHighlightableTextView* textView();
    const std::shared_ptr<QBSyntaxHighlighter>& syntaxHighlighter() const { return m_syntaxHighlighter; }

    std::shared_ptr<QBDatabaseResultSetHelper> resultSetHelper() const { return m_resultSetHelper; }
    // The run's holder. A new holder starts over: the pane forgets the
    // result set it showed and renders the new holder's first finished set
    // when it is the shown tab (at once or at the next refresh) or when it
    // is next selected.
    void setResultSetHelper(const std::shared_ptr<QBDatabaseResultSetHelper>& helper);
    // The set whose JSON the pane shows; null until the first render.
    std::shared_ptr<QBDatabaseResultSet> resultSet() const { return m_resultSet; }
    bool isLoading() const { return m_loading; }
    bool isActiveTab() const { return m_isActiveTab; }

    // Sent by the results area when the user selects this tab.
    Q_INVOKABLE void becomeActiveTab();
    // Sent by the results area whenever it refreshes its grids.
    Q_INVOKABLE void updateResultDataSet();
    void beginUpdatingJsonDisplay();

    // Replaces the text (a null text counts as empty), puts the caret at the
    // start, sets the monospaced font and highlights again.
    void setText(const QString& text);
    QString text() const;
    // A null class does nothing.
    void setHighlighterClass(const HighlighterClass& highlighterClass);
    static HighlighterClass jsonHighlighterClass();

Q_SIGNALS:
    // A render came back and its text is shown.
    void jsonDisplayUpdated();

protected:
    void loadView() override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    // Whether the pane is the tab its results area shows now.
    bool isShownTab() const;

    QPointer<QBHighlightableTextView> m_textView;
    std::shared_ptr<QBSyntaxHighlighter> m_syntaxHighlighter;
    std::shared_ptr<QBDatabaseResultSetHelper> m_resultSetHelper;
    std::shared_ptr<QBDatabaseResultSet> m_resultSet;
    // Counts holders, so a render of an earlier run never lands in this one.
    quint64 m_generation = 0;
    bool m_loading = false;
    bool m_isActiveTab = false;
};
