#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowCore/Highlighting/HighligherDelegate.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include <MorrowSQLite/Compare/SQLiteSchemaComparison.h>
#include <MorrowSQLite/Diff/MorrowTextDiff.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QColor>
#include <QList>
#include <QPointer>

#include <memory>

class QBHighlightableTextView;
class QLabel;
class QPushButton;
class QTreeWidget;
class SQLHighlighter;
class SQLiteDatabaseConnectionDetails;
class SQLiteDocument;

// Sets the schema of an SQLite document beside that of another SQLite file:
// the document's script on the left, the other file's on the right, and
// their merged text below, deletions red and insertions green, character by
// character; above them the tables and views that were added, removed or
// changed. Schemas only, never rows. The comparison runs once, when the
// window loads, off the main thread.
class MORROWSQLITEMACOS_EXPORT CompareDatabaseWindowController : public QBWindowController,
                                                                 public HighligherDelegate,
                                                                 public SQLHighligherDelegate {
    Q_OBJECT

public:
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;

    explicit CompareDatabaseWindowController(QWidget* parent = nullptr);
    ~CompareDatabaseWindowController() override;

    // The compare command of the document: asks for the other file on the
    // document's window, then shows a new comparison of the document's
    // working copy with it as a sheet there. The completion gets the window
    // (the document holds the newest), or null when the user cancelled.
    static void beginCompareForDocument(SQLiteDocument* document,
                                        std::function<void(CompareDatabaseWindowController*)> shown = {});

    // The document window's compare command, once it has the other file:
    // the file is opened read-only whatever the details say.
    static CompareDatabaseWindowController* compareWithDocument(SQLiteDocument* document, const Dbc& target);

    static QColor deleteColor();
    static QColor addColor();

    SQLiteDocument* sqlDocument() const;
    void setSqlDocument(SQLiteDocument* document);
    const Dbc& sourceDBC() const { return m_sourceDBC; }
    void setSourceDBC(const Dbc& dbc) { m_sourceDBC = dbc; }
    const Dbc& targetDBC() const { return m_targetDBC; }
    void setTargetDBC(const Dbc& dbc) { m_targetDBC = dbc; }

    bool merged() const { return m_merged; }
    const QList<MorrowDiffEntry>& diffArray() const { return m_diffArray; }
    const QList<SQLiteSchemaComparison::ObjectDifference>& differences() const { return m_differences; }
    // Whether the comparison has come back.
    bool isFinished() const { return m_finished; }

    QBHighlightableTextView* leftTextView() const { return m_leftTextView; }
    QBHighlightableTextView* rightTextView() const { return m_rightTextView; }
    QBHighlightableTextView* mergedTextView() const { return m_mergedTextView; }
    QTreeWidget* differencesView() const { return m_differencesView; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QPushButton* okButton() const { return m_okButton; }

    // Starts the comparison once; showing the window calls it.
    void windowDidLoad();
    // Ends the sheet with 1.
    void onOK();

    // A script as a view holds it: the view keeps one character for each
    // line break, "\r\n" included.
    static QString displayText(const QString& script);
    // The stretches of a script moved to where they lie in its displayText.
    static QList<SQLiteSchemaComparison::Highlight> displayHighlights(
        const QString& script, const QList<SQLiteSchemaComparison::Highlight>& highlights);

    // The coloured stretches each view shows (its extra selections).
    QList<SQLiteSchemaComparison::Highlight> shownHighlights(QBHighlightableTextView* view) const;

    // HighligherDelegate
    void highlighterFinishedHighlighting(QBSyntaxHighlighter* highlighter, QBRange range) override;

    // SQLHighligherDelegate: the names of the document's tables and columns.
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList& databases) override;
    std::optional<QStringList> tableNames() override;
    std::optional<QStringList> columnNames() override;
    std::optional<QStringList> userFunctions() override;
    std::optional<QStringList> databaseNames() override;

Q_SIGNALS:
    // The comparison came back and the views show it.
    void comparisonFinished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildInterface();
    void compareFinished(SQLiteSchemaComparison::Result result);
    void highlightMerged();
    void highlightSides();
    void fillDifferences();
    void showDifference(int index);
    static void applyHighlights(QBHighlightableTextView* view, const QList<SQLiteSchemaComparison::Highlight>& highlights);

    bool m_merged = false;
    bool m_loaded = false;
    bool m_finished = false;
    // Why the comparison could not be made, shown instead of differences.
    QString m_failure;
    QList<MorrowDiffEntry> m_diffArray;
    QList<SQLiteSchemaComparison::ObjectDifference> m_differences;
    QList<SQLiteSchemaComparison::Highlight> m_mergedHighlights;
    QList<SQLiteSchemaComparison::Highlight> m_leftHighlights;
    QList<SQLiteSchemaComparison::Highlight> m_rightHighlights;
    Dbc m_sourceDBC;
    Dbc m_targetDBC;
    QPointer<SQLiteDocument> m_sqlDocument;

    QBHighlightableTextView* m_leftTextView = nullptr;
    QBHighlightableTextView* m_rightTextView = nullptr;
    QBHighlightableTextView* m_mergedTextView = nullptr;
    QLabel* m_leftTitle = nullptr;
    QLabel* m_rightTitle = nullptr;
    QTreeWidget* m_differencesView = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    std::shared_ptr<SQLHighlighter> m_leftHighlighter;
    std::shared_ptr<SQLHighlighter> m_rightHighlighter;
    std::shared_ptr<SQLHighlighter> m_mergedHighlighter;
};
