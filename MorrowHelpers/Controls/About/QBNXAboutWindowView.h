#pragma once

#include "MorrowHelpersExport.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QTextBrowser;

// The body of the About window: the icon beside name, version, credits and
// rights notice, and a button to the product's web page. While on screen it
// closes any window titled "About …" on Escape or Ctrl+W.
class MORROWHELPERS_EXPORT QBNXAboutWindowView : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QString appName;
        QString appVersion;
        QString appCopyright;
        std::optional<QUrl> appWebsiteURL;
        // Markdown, as loaded.
        std::optional<QString> appCredits;
        std::optional<QString> acknowledgments;
    };

    explicit QBNXAboutWindowView(const Values& values, QWidget* parent = nullptr);
    ~QBNXAboutWindowView() override;

    // The acknowledgments, a blank line and the credits, either alone, or none.
    static std::optional<QString> creditsText(const std::optional<QString>& acknowledgments,
                                              const std::optional<QString>& credits);

    QLabel* versionLabel() const { return m_versionLabel; }
    QTextBrowser* creditsView() const { return m_creditsView; }
    QPushButton* websiteButton() const { return m_websiteButton; }
    bool hasKeyMonitor() const { return m_keyMonitorInstalled; }

    // Opens web addresses; replaced by tests.
    static void setUrlOpener(std::function<void(const QUrl&)> opener);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Values m_values;
    QLabel* m_versionLabel = nullptr;
    QTextBrowser* m_creditsView = nullptr;
    QPushButton* m_websiteButton = nullptr;
    bool m_keyMonitorInstalled = false;
};
