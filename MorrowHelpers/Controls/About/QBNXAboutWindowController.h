#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/About/QBNXAboutBundle.h>

#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// The application's About window: built once, on first show, from the
// application's name, version, build, rights notice, credits and the
// licences of the libraries it ships with; then shown again as built.
class MORROWHELPERS_EXPORT QBNXAboutWindowController {
public:
    explicit QBNXAboutWindowController(const std::optional<QUrl>& appWebsiteURL,
                                       const QBNXAboutBundle& bundle = QBNXAboutBundle::mainBundle());
    ~QBNXAboutWindowController();
    QBNXAboutWindowController(const QBNXAboutWindowController&) = delete;
    QBNXAboutWindowController& operator=(const QBNXAboutWindowController&) = delete;

    QString appName() const { return m_appName; }
    void setAppName(const QString& value) { m_appName = value; }
    QString appVersion() const { return m_appVersion; }
    void setAppVersion(const QString& value) { m_appVersion = value; }
    QString appCopyright() const { return m_appCopyright; }
    void setAppCopyright(const QString& value) { m_appCopyright = value; }
    std::optional<QUrl> appWebsiteURL() const { return m_appWebsiteURL; }
    void setAppWebsiteURL(const std::optional<QUrl>& value) { m_appWebsiteURL = value; }
    // Markdown, or none.
    std::optional<QString> appCredits() const { return m_appCredits; }
    std::optional<QString> acknowledgments() const { return m_acknowledgments; }

    // A Markdown text of the bundle: name.md, else name.rtf's trimmed plain
    // text with inline Markdown; none when neither reads.
    static std::optional<QString> loadBundleText(const QBNXAboutBundle& bundle, const QString& name);

    // Builds the window on first use and shows it, centred on the sender's
    // window when there is one, else on the screen.
    void showWindow(QWidget* sender);
    // None before the first showWindow.
    QWidget* window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    QString m_appName;
    QString m_appVersion;
    QString m_appCopyright;
    std::optional<QUrl> m_appWebsiteURL;
    std::optional<QString> m_appCredits;
    std::optional<QString> m_acknowledgments;
};
