#include "Controls/About/QBNXAboutWindowController.h"

#include "Controls/About/QBNXAboutWindowView.h"
#include "Controls/About/QBRTFPlainText.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

QBNXAboutWindowController::QBNXAboutWindowController(const std::optional<QUrl>& appWebsiteURL, const QBNXAboutBundle& bundle)
    : m_appWebsiteURL(appWebsiteURL)
{
    m_appName = bundle.stringForKey(QStringLiteral("CFBundleName"));
    m_appVersion = QCoreApplication::translate("QBNXAboutWindowController", "Version %1 (Build %2)")
                       .arg(bundle.stringForKey(QStringLiteral("CFBundleShortVersionString")),
                            bundle.stringForKey(QStringLiteral("CFBundleVersion")));
    m_appCopyright = bundle.stringForKey(QStringLiteral("NSHumanReadableCopyright"));
    m_appCredits = loadBundleText(bundle, QStringLiteral("Credits"));
    m_acknowledgments = loadBundleText(bundle, QStringLiteral("Acknowledgments"));
}

QBNXAboutWindowController::~QBNXAboutWindowController()
{
    delete m_window.data();
}

std::optional<QString> QBNXAboutWindowController::loadBundleText(const QBNXAboutBundle& bundle, const QString& name)
{
    if (const std::optional<QString> path = bundle.pathForResource(name, QStringLiteral("md"))) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    if (const std::optional<QString> path = bundle.pathForResource(name, QStringLiteral("rtf"))) {
        QFile file(*path);
        if (file.open(QIODevice::ReadOnly)) {
            if (const std::optional<QString> text = QBRTFPlainText::plainText(file.readAll())) {
                // Inline Markdown only, with its line breaks kept.
                QString trimmed = text->trimmed();
                trimmed.replace(QLatin1Char('\n'), QStringLiteral("  \n"));
                return trimmed;
            }
        }
    }
    return std::nullopt;
}

void QBNXAboutWindowController::showWindow(QWidget* sender)
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QBNXAboutWindowView(
            {m_appName, m_appVersion, m_appCopyright, m_appWebsiteURL, m_appCredits, m_acknowledgments}, window));
        window->setFixedSize(560, 320);
        window->setWindowTitle(QStringLiteral("About ") + m_appName);
        QRect around;
        if (sender && sender->window() && sender->window()->isVisible())
            around = sender->window()->frameGeometry();
        else if (QScreen* screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
        if (around.isValid())
            window->move(around.center() - QPoint(window->width() / 2, window->height() / 2));
        m_window = window;
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
