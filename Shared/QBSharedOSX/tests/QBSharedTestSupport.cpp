#include "QBSharedTestSupport.h"

#include <QLabel>

TestTabDocument::TestTabDocument(const QString& title, const QUrl& url)
    : m_title(title)
    , m_url(url)
{
}

TestTabDocument::~TestTabDocument() = default;

QWidget* TestTabDocument::view()
{
    if (!m_view)
        m_view = new QLabel(m_title);
    return m_view;
}

void TestTabDocument::setTitle(const QString& title)
{
    m_title = title;
    Q_EMIT tabTitleChanged();
}

RecordingDialogProvider::RecordingDialogProvider()
{
    QBDialogProvider::setShared(this);
}

RecordingDialogProvider::~RecordingDialogProvider()
{
    QBDialogProvider::setShared(nullptr);
}

void RecordingDialogProvider::beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion)
{
    alerts.append(alert);
    if (completion)
        completion(response);
}

void RecordingDialogProvider::beginOpenPanel(QWidget*, const QStringList&, OpenCompletion completion)
{
    ++openPanels;
    if (completion)
        completion(openAnswer);
}
