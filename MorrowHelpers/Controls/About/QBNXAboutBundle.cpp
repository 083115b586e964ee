#include "Controls/About/QBNXAboutBundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

QBNXAboutBundle::QBNXAboutBundle(QVariantMap infoDictionary, QStringList resourceDirectories)
    : m_infoDictionary(std::move(infoDictionary))
    , m_resourceDirectories(std::move(resourceDirectories))
{
}

QBNXAboutBundle QBNXAboutBundle::mainBundle()
{
    QVariantMap info;
    const QString displayName = QGuiApplication::applicationDisplayName();
    info.insert(QStringLiteral("CFBundleName"), displayName.isEmpty() ? QCoreApplication::applicationName() : displayName);
    if (!QCoreApplication::applicationVersion().isEmpty())
        info.insert(QStringLiteral("CFBundleShortVersionString"), QCoreApplication::applicationVersion());
    for (const char* key : {"CFBundleVersion", "NSHumanReadableCopyright"}) {
        const QVariant value = qApp ? qApp->property(key) : QVariant();
        if (value.isValid())
            info.insert(QString::fromLatin1(key), value);
    }
    return QBNXAboutBundle(info, {QStringLiteral(":/bundle"), QStringLiteral(":/MorrowHelpers/About")});
}

QString QBNXAboutBundle::stringForKey(const QString& key) const
{
    const QVariant value = m_infoDictionary.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QString> QBNXAboutBundle::pathForResource(const QString& name, const QString& extension) const
{
    for (const QString& directory : m_resourceDirectories) {
        const QString path = QDir(directory).filePath(name + QLatin1Char('.') + extension);
        if (QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}
