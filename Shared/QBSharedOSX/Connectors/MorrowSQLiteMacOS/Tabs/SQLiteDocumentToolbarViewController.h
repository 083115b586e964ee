#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarPreferences.h>
#include <QBSharedOSX/Windows/MorrowLazyPane.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentToolbarDelegate.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarSegmentedControl.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarTitleField.h>

class QButtonGroup;
class QMenu;
class QPropertyAnimation;
class QToolButton;
class SQLiteDocument;
class SQLiteToolbarTitleField;

// The strip above an SQLite document's tabs: the title with its path menu
// on the left, the Schema/Data/Query/DDL segments on the right, and a menu
// of three looks. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentToolbarViewController : public QBViewController {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;

    explicit SQLiteDocumentToolbarViewController(const QString& stateIdentifier, QWidget* parent = nullptr);
    ~SQLiteDocumentToolbarViewController() override;

    // Set once per process: the sidebar button of systems without one of their own.
    static bool showCustomToggleSidebarButton();
    static void setShowCustomToggleSidebarButton(bool show);
    // Whether the launch arguments ask for screenshot titles ("SCREENSHOT").
    static bool isScreenshotMode();

    // The title of a file: "  Untitled Database" without one; else "  folder/name"
    // (a home folder as "~", "//" collapsed) or, in screenshot mode, "  name".
    // secondaryLength: the characters before the file name.
    struct Title {
        QString text;
        int secondaryLength = 0;
    };
    static Title documentTitleText(const QUrl& fileURL, bool screenshot, const QString& homePath);
    // The path menu's entries, file first, outermost folder last.
    static QList<QPair<QString, QUrl>> pathMenuEntries(const QUrl& fileURL);

    QString stateIdentifier() const { return m_stateIdentifier; }
    SQLiteDocument* document() const { return m_document; }
    void setDocument(SQLiteDocument* document);
    // The file the title shows (the document's).
    QUrl fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl& url);
    SQLiteDocumentToolbarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SQLiteDocumentToolbarDelegate* delegate) { m_delegate = delegate; }

    SQLiteToolbarSegmentedControl* tabControl() const { return m_tabControl; }
    SQLiteToolbarTitleField* titleTextField() const { return m_titleTextField; }
    QToolButton* sidebarToggleButton() const { return m_sidebarToggleButton; }
    double leadingConstant() const { return m_leadingConstant; }
    QMenu* appearanceMenu() const { return m_appearanceMenu; }
    // The title's path menu for the file shown, built when first opened;
    // null without a local file.
    QMenu* titleMenu();

    void setSelectedTab(int index);
    int selectedTab() const;
    void updateDocumentTitle();
    void updateToolbarAppearance();
    void updateSegmentedControlForDisplayMode(SQLiteToolbarDisplayMode mode);
    void updateTitleLeadingForSidebarState();

    // Actions.
    void tabControlChanged();
    void toggleSidebar();
    void setIconsAndTextMode();
    void setIconsOnlyMode();
    void setTextOnlyMode();
    void openPathComponent(const QUrl& url);
    void titleTextFieldClicked();
    void menuNeedsUpdate(QMenu* menu);

    // Reveals a file in the file manager; tests replace it.
    static void setRevealHandler(std::function<void(const QUrl&)> handler);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Room for the tab switches and the shortest title beside them, which
    // the controls are placed in by hand: a window opens showing them.
    QSize sizeHint() const override;

private:
    void setupToolbar();
    void setupConstraints();
    void createTitleTextField();
    void createTabControl();
    void createSidebarToggleButton();
    void configureTabControlIcons(SQLiteToolbarSegmentedControl* control);
    void setupContextMenu();
    void showTitleContextMenuAtTextField(SQLiteToolbarTitleField* field);
    void showTitleMenuAt(const QPoint& globalPosition);
    // The path menu of the file shown now.
    QMenu* makeTitleMenu();
    void sidebarStateChanged(const QVariant& object);
    void layoutControls();

    QString m_stateIdentifier;
    SQLiteDocument* m_document = nullptr;
    QUrl m_fileURL;
    SQLiteDocumentToolbarDelegate* m_delegate = nullptr;
    SQLiteToolbarSegmentedControl* m_tabControl = nullptr;
    SQLiteToolbarTitleField* m_titleTextField = nullptr;
    QToolButton* m_sidebarToggleButton = nullptr;
    QMenu* m_appearanceMenu = nullptr;
    // Built when first opened for the file shown; dropped when the file changes.
    MorrowLazyPane<QMenu> m_titleMenu;
    double m_leadingConstant = 20;
    QPropertyAnimation* m_leadingAnimation = nullptr;
    quint64 m_sidebarObserver = 0;
};
