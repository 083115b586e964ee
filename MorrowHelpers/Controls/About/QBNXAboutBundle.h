#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// What the About window reads of the application: the information keys
// ("CFBundleName", "CFBundleShortVersionString", "CFBundleVersion",
// "NSHumanReadableCopyright") and named text resources.
class MORROWHELPERS_EXPORT QBNXAboutBundle {
public:
    QBNXAboutBundle() = default;
    QBNXAboutBundle(QVariantMap infoDictionary, QStringList resourceDirectories);

    // The running application: its name and version, the build and rights
    // notice set as application properties of those key names, and the
    // resources under ":/bundle" then the shipped ":/MorrowHelpers/About".
    static QBNXAboutBundle mainBundle();

    const QVariantMap& infoDictionary() const { return m_infoDictionary; }
    // The value of a key when it is a string, else the empty string.
    QString stringForKey(const QString& key) const;
    // The path of the resource name.extension, the first directory that has it.
    std::optional<QString> pathForResource(const QString& name, const QString& extension) const;

private:
    QVariantMap m_infoDictionary;
    QStringList m_resourceDirectories;
};
