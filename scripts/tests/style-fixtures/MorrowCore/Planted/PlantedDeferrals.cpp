// Deferrals without a context, and the application as one.
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

void PlantedDeferrals::start()
{
    QTimer::singleShot(250, [this] { refresh(); });
    QTimer::singleShot(0, Qt::PreciseTimer,
                       [this]() { refresh(); });
    QMetaObject::invokeMethod(
        qApp, [this] { refresh(); });
    QTimer::singleShot(0, QCoreApplication::instance(), [this] { refresh(); });
    QMetaObject::invokeMethod(this, "refresh", Qt::QueuedConnection);
}

void PlantedDeferrals::finished()
{
    fc_executeOnMainThread([this, rows = m_rows]() {
        show(rows);
    });
}

void PlantedDeferrals::shown()
{
    // A queued connection from an object to itself is a deferral too.
    QObject::connect(this, &PlantedDeferrals::changed, this, &PlantedDeferrals::refresh, Qt::QueuedConnection);
    connect(m_model, &QAbstractItemModel::modelReset,
            m_model, &QAbstractItemModel::layoutChanged, Qt::QueuedConnection);
    // Main-thread blocks alone that capture a widget, a member, or this by default.
    QTableView* view = m_table;
    fc_executeOnMainThread([view] { view->reset(); });
    fc_executeOnMainThread([table = m_table, rows = m_rows] { table->setEnabled(!rows.isEmpty()); });
    fc_executeOnMainThread([=] { show(m_rows); });
}
