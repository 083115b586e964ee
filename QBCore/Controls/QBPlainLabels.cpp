/*
 * A single event filter on the application watches for labels being polished and turns those still
 * on automatic format into plain text. Polishing comes before a widget is first shown, so a label
 * that has chosen its format by then is left alone.
 */
#include "QBPlainLabels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace {

constexpr char kInstalledProperty[] = "morrowPlainLabels";

class PlainLabelsFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the program passes here: the type is tested first.
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                QBPlainLabels::makePlain(label);
        }
        // False lets the event go on, so the label still gets its own polishing.
        return false;
    }
};

} // namespace

void QBPlainLabels::install(QCoreApplication* application)
{
    // The property marks the application, so a second call adds no second filter.
    if (!application || application->property(kInstalledProperty).toBool())
        return;
    application->setProperty(kInstalledProperty, true);
    // The application is the filter's parent and deletes it.
    application->installEventFilter(new PlainLabelsFilter(application));
}

void QBPlainLabels::makePlain(QLabel* label)
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(label->textInteractionFlags()
                                   & ~(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
}
