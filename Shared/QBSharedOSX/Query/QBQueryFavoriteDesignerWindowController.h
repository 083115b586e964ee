#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Favorites/QBFavoriteQuery.h>

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class MorrowDBC;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolButton;
class SQLHighlighter;

// The sheet in which the user adds, renames, edits and removes favourite
// queries. Edits go to working copies; OK checks every name and saves the
// whole list, Cancel saves nothing. Main thread only.
class QBSHARED_EXPORT QBQueryFavoriteDesignerWindowController : public QBWindowController {
    Q_OBJECT

public:
    static constexpr int defaultDividerPosition = 250;
    static constexpr int dividerMargin = 100;

    explicit QBQueryFavoriteDesignerWindowController(QWidget* parent = nullptr);
    ~QBQueryFavoriteDesignerWindowController() override;

    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    // Deep copies; nil gives an empty list.
    void setFavorites(const QBFavoriteQueryList& favorites);
    const QBFavoriteQueryList& favorites() const { return m_favorites; }
    QBFavoriteQueryList displayedFavorites() const;
    // A new favourite with the SQL, selected and scrolled to.
    void addAndSelectFavorite(const QString& sql);
    // "New favorite", else "New favorite N" with the first free N.
    QString getNewFavoriteQueryName() const;
    // The list row's text ("* " first when modified).
    QString rowText(int row) const;
    int selectedRow() const;
    void selectRow(int row);

    void windowDidLoad();
    void onOK();
    void onCancel();
    // 0 adds, 1 removes the selected favourite.
    void onFavoriteSegmentedControl(int segment);
    void removeSelectedFavorite();
    void onDidSearch(const QString& text);
    void updateUI();
    // The divider's place for a stored width and a window width.
    static int dividerPositionFor(double stored, int windowWidth);

    QLineEdit* searchField() const { return m_searchField; }
    QTableWidget* favoritesTable() const { return m_table; }
    QLineEdit* nameField() const { return m_nameField; }
    QBTextView* sqlView() const { return m_sqlView; }
    QToolButton* addButton() const { return m_addButton; }
    QToolButton* removeButton() const { return m_removeButton; }
    QSplitter* splitView() const { return m_splitView; }

private:
    // The favourite's working copy, made on first use.
    static QBFavoriteQueryPtr workingCopy(const QBFavoriteQueryPtr& favorite);
    void updateFavorite(int row);
    void reloadTable();
    void storeDividerPosition();
    void showAlert(const QString& message, const QString& information);

    QBFavoriteQueryList m_favorites;
    std::optional<QBFavoriteQueryList> m_searchResult;
    int m_lastSelectedIndex = -1;
    bool m_reloading = false;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    std::shared_ptr<MorrowDBC> m_dbc;
    QLineEdit* m_searchField = nullptr;
    QTableWidget* m_table = nullptr;
    QWidget* m_tableWrapper = nullptr;
    QWidget* m_editWrapper = nullptr;
    QLineEdit* m_nameField = nullptr;
    QBTextView* m_sqlView = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QSplitter* m_splitView = nullptr;
};
