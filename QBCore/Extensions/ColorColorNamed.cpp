/*
 * Keeps one process-wide table of colours by name behind a mutex, so lookups and registrations may
 * come from different threads.
 */
#include "ColorColorNamed.h"

#include <QHash>

#include <mutex>

namespace QBColor {

namespace {

struct NamedColors {
    std::mutex mutex;
    QHash<QString, QColor> colors;
};

NamedColors& namedColors()
{
    // Built on first use, so calls during static initialisation find it ready.
    static NamedColors instance;
    return instance;
}

} // namespace

QColor colorNamed(const QString& name, const QColor& fallbackColor)
{
    NamedColors& named = namedColors();
    std::lock_guard lock(named.mutex);
    return named.colors.value(name, fallbackColor);
}

void setNamedColor(const QString& name, const QColor& color)
{
    NamedColors& named = namedColors();
    std::lock_guard lock(named.mutex);
    // An invalid colour deletes the name, and lookups yield the fallback again.
    if (color.isValid())
        named.colors.insert(name, color);
    else
        named.colors.remove(name);
}

} // namespace QBColor
