/*
 * Logs one line when constructed and one when destroyed, so a local object brackets its scope,
 * early returns included.
 */
#include "QBStepTrace.h"

#include <QBCore/Logging/QBLogHelper.h>

// The two names are kept as pointers and read again on exit, so they must outlive the object, as
// string literals do.
QBStepTrace::QBStepTrace(const char* owner, const char* selector, int number)
    : m_owner(owner)
    , m_selector(selector)
    , m_number(number)
{
    QBLog(QStringLiteral("-- <Enter %1:%2:%3>").arg(QString::fromLatin1(m_owner),
                                                    QString::fromLatin1(m_selector)).arg(m_number));
}

QBStepTrace::~QBStepTrace()
{
    const double seconds = m_timer.elapsedSeconds();
    // The unrounded time is compared: 1.004 seconds logs "took 1.00 seconds(slow)." while exactly
    // 1 gets no mark.
    QBLog(QStringLiteral("-- <Exit %1:%2:%3> took %4 seconds%5.")
              .arg(QString::fromLatin1(m_owner), QString::fromLatin1(m_selector))
              .arg(m_number)
              .arg(seconds, 0, 'f', 2)
              .arg(seconds > 1 ? QStringLiteral("(slow)") : QString()));
}
