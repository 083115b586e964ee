/*
 * Runs a load on a background queue and announces its end on the main thread; the load itself is
 * an empty function.
 */
#include "Designer/MorrowDesignerDetailsPage.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QPointer>

MorrowDesignerDetailsPage::MorrowDesignerDetailsPage(QWidget* parent)
    : QBViewController(parent)
{
}

MorrowDesignerDetailsPage::~MorrowDesignerDetailsPage() = default;

void MorrowDesignerDetailsPage::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    m_dbc = dbc ? dbc->copyWithZone() : nullptr;
}

void MorrowDesignerDetailsPage::initialize()
{
    const QPointer<QObject> self(this);
    // The worker takes its own copies of the connection pointer and the path, so it reads no
    // member of a page that may be gone by then.
    QBDispatch::globalQueue()->async([self, dbc = m_dbc, tablePath = m_tablePath] {
        loadDetails(dbc, tablePath);
        fc_executeOnMainThread(self, [self] {
            if (auto* page = qobject_cast<MorrowDesignerDetailsPage*>(self.data()))
                Q_EMIT page->detailsLoaded();
        });
    });
}

void MorrowDesignerDetailsPage::loadDetails(const std::shared_ptr<MorrowDBC>&, const QStringList&)
{
}

#include "moc_MorrowDesignerDetailsPage.cpp"
