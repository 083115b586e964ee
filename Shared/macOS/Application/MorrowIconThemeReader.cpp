#include "MorrowIconThemeReader.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QIcon>
#include <QString>

namespace MorrowIconThemeReader {

namespace {

QBDispatch::GroupPtr& reading()
{
    static QBDispatch::GroupPtr group;
    return group;
}

} // namespace

void startReading()
{
    if (reading())
        return;
    reading() = QBDispatch::Group::create();
    // Asking for any name reads the index; this one is also the first the windows ask for.
    reading()->async(QBDispatch::globalQueue(), [] { QIcon::hasThemeIcon(QStringLiteral("open-menu-symbolic")); });
}

void waitUntilRead()
{
    if (reading())
        reading()->wait(QBDispatchTimeForever);
}

} // namespace MorrowIconThemeReader
