#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>

#include <memory>

class QBTextView;
class SQLHighlighter;
class SQLiteDocument;
class SQLiteTable;

// The DDL tab of an SQLite document: the statements that create the chosen
// table with its indexes and triggers, or every table when none is chosen,
// highlighted as SQL. The text view is built when the tab is first shown
// (or its view asked for); until then nothing is generated. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteStuctureViewController : public QBViewController {
    Q_OBJECT

public:
    explicit SQLiteStuctureViewController(SQLiteDocument* document = nullptr, QWidget* parent = nullptr);
    ~SQLiteStuctureViewController() override;

    void setDocument(SQLiteDocument* document);
    SQLiteDocument* document() const { return m_document; }
    void setTable(const std::shared_ptr<SQLiteTable>& table) { m_table = table; }
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }

    // Replaces the text only when it changed, so selection and scrolling stay;
    // nothing while the view is not built.
    void reloadData();
    QString generateStructure() const;
    QString structureForTable(const std::shared_ptr<SQLiteTable>& table) const;
    // Copies the whole text, made anew.
    void onCopyToKeyboard();
    void applicationPreferencesChanged();
    void restoredFromVersions() {}

    // Each builds the view first when needed.
    QBTextView* structureTextView();
    SQLHighlighter* highlighter();

protected:
    void loadView() override;

private:
    QBTextView* m_structureTextView = nullptr;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QPointer<SQLiteDocument> m_document;
    std::shared_ptr<SQLiteTable> m_table;
    // The text last put in the view, as generated.
    QString m_shownText;
    quint64 m_preferencesObserver = 0;
};
