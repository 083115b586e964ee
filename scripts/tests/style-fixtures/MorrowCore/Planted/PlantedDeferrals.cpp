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
