#pragma once

#include "Settings/SettingsContentViewController.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>

class QFrame;
class QListView;
class QPushButton;
class QSplitter;
class SettingsSidebarViewController;

// One entry of the settings sidebar.
class SettingsSidebarItem {
public:
    SettingsSidebarItem(qint64 section, const QString& title, const QString& iconName)
        : m_section(section)
        , m_title(title)
        , m_iconName(iconName)
    {
    }
    qint64 section() const { return m_section; }
    const QString& title() const { return m_title; }
    const QString& iconName() const { return m_iconName; }

    // General, Appearance, Results grid, Keyboard shortcuts, Query formatting,
    // Security, Auto update: sections 0 to 6.
    static QList<SettingsSidebarItem> defaultSidebarItems();

private:
    qint64 m_section;
    QString m_title;
    QString m_iconName;
};

// The fixed-width list of sections; choosing one shows it in the content.
class SettingsSidebarViewController : public QWidget {
    Q_OBJECT

public:
    SettingsSidebarViewController(const QList<SettingsSidebarItem>& items, QWidget* parent = nullptr);

    void setContentViewController(SettingsContentViewController* content) { m_content = content; }
    QListView* tableView() const { return m_tableView; }
    int numberOfRows() const { return int(m_items.size()); }
    void selectRow(int row);
    // The theme icon standing for a section's symbol name.
    static QIcon iconForName(const QString& iconName);

private:
    void selectionDidChange();

    QList<SettingsSidebarItem> m_items;
    QListView* m_tableView = nullptr;
    QPointer<SettingsContentViewController> m_content;
};

// The settings window: sidebar, content, and the bottom bar with Defaults,
// Cancel, Apply and Apply & Close. Made once and kept; closing only hides it,
// so edits not yet applied are still there when it is shown again.
class MorrowModernPreferencesWindowController : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLeastWidth = 700;
    static constexpr int kLeastHeight = 450;

    explicit MorrowModernPreferencesWindowController(QWidget* parent = nullptr);
    ~MorrowModernPreferencesWindowController() override;

    const QList<SettingsSidebarItem>& sidebarItems() const { return m_sidebarItems; }
    SettingsSidebarViewController* sidebar() const { return m_sidebar; }
    SettingsContentViewController* contentViewController() const { return m_content; }
    QSplitter* splitViewController() const { return m_split; }
    QPushButton* defaultsButton() const { return m_defaultsButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* applyCloseButton() const { return m_applyCloseButton; }

    void onDefaults();
    void onCancel();
    void onApply();
    void onApplyAndClose();

    // The window's size and least size on a screen with this much room: at
    // most the room (a large scale leaves little of it), at least what the
    // panes need where the room allows. Its panes scroll.
    static std::pair<QSize, QSize> sizesForScreen(const QSize& wanted, const QSize& least, const QSize& room);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupSplitView();
    void buildBottomBar(QWidget* root);

    QList<SettingsSidebarItem> m_sidebarItems;
    QSplitter* m_split = nullptr;
    SettingsSidebarViewController* m_sidebar = nullptr;
    SettingsContentViewController* m_content = nullptr;
    QWidget* m_bottomBar = nullptr;
    QFrame* m_bottomSeparator = nullptr;
    QPushButton* m_defaultsButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_applyCloseButton = nullptr;
};
