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

void PlantedDeferrals::counted()
{
    // The application held in a local first is still the application.
    auto* app = qApp;
    QTimer::singleShot(0, app, [this] { refresh(); });
    QObject* const application = QCoreApplication::instance();
    QMetaObject::invokeMethod(application, [this] { refresh(); });
    // A default capture that names a member, whatever it is called, captures this.
    fc_executeOnMainThread([=] { report(count); });
    // A queued connection to itself, made unique, is still queued.
    connect(this, &PlantedDeferrals::changed, this, &PlantedDeferrals::refresh,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    // A timer of its own for the next turn: an interval of 0, or none.
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, this, &PlantedDeferrals::refresh);
    timer->start();
    auto* next = new QTimer(this);
    next->setSingleShot(true);
    connect(next, &QTimer::timeout, this, &PlantedDeferrals::refresh);
    next->start();
}
