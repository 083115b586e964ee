#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

// One line of a connection's preview in the import review.
struct MORROWHELPERS_EXPORT DisplayKey {
    QUuid id;
    QString originalKey;
    QString displayName;
    // Invalid when there is no value.
    QVariant value;
};

// Pure functions over one connection dictionary as read from an export file:
// they name it, pick its icon, find its SQLite file, match it against a
// search text and list the lines shown under its row. A value of an
// unexpected kind is passed over, never an error.
namespace MorrowConnectionPreview {

// The (key, label) pairs shown for a lower-cased connection type; any other
// type takes the generic list.
MORROWHELPERS_EXPORT QList<std::pair<QString, QString>> previewKeysForType(const QString& lowerCasedType);

MORROWHELPERS_EXPORT std::optional<QString> connectionDisplayName(const QVariantMap& connection);
MORROWHELPERS_EXPORT std::optional<QString> connectionTypeName(const QVariantMap& connection);
// The image name the type asks for: "questionmark.circle" without a text
// type, else "DatabaseTree-Server-…" from the shared type table.
MORROWHELPERS_EXPORT QString connectionTypeIconName(const QVariantMap& connection);
// That image, or "server.rack" when the application has none of that name.
MORROWHELPERS_EXPORT QPixmap connectionTypeIcon(const QVariantMap& connection);
MORROWHELPERS_EXPORT std::optional<QString> connectionSQLitePath(const QVariantMap& connection);
// The query must already be trimmed and lower-cased.
MORROWHELPERS_EXPORT bool connectionMatchesSearch(const QVariantMap& connection, const QString& query);
MORROWHELPERS_EXPORT QList<DisplayKey> displayKeys(const QVariantMap& connection);
MORROWHELPERS_EXPORT bool isEmptyPreviewValue(const QVariant& value);
MORROWHELPERS_EXPORT bool hasSSHTunnelDetails(const QVariantMap& connection);
MORROWHELPERS_EXPORT bool hasSSLDetails(const QVariantMap& connection);

// "DatabaseTree-Server-…" for a connection type, shared by the export rows.
MORROWHELPERS_EXPORT QString serverImageNameForType(const QString& type);

// The value under the key compared without regard to letter case; where two
// keys differ only in case, the all-lower-case spelling wins, else the first.
MORROWHELPERS_EXPORT QVariant valueIgnoringCase(const QVariantMap& connection, const QString& lowerCasedKey);

} // namespace MorrowConnectionPreview

// The images of the transfer sheets. Application images come from a lookup
// the interface library installs (the tree's server images); the system
// symbols the sheets name ("server.rack", "checkmark", …) are drawn here.
namespace MorrowTransferImages {

using ImageLookup = std::function<QPixmap(const QString& name)>;
// Null restores the default: Qt resources ":/images/<name>.png".
MORROWHELPERS_EXPORT void setApplicationImageLookup(ImageLookup lookup);
// A null pixmap when the application has no image of that name.
MORROWHELPERS_EXPORT QPixmap applicationImageNamed(const QString& name);
// The named image, else the symbol "server.rack".
MORROWHELPERS_EXPORT QPixmap serverImageNamed(const QString& name);
// A drawn symbol in the colour, size × size logical pixels.
MORROWHELPERS_EXPORT QPixmap symbol(const QString& name, const QColor& color, int size);

} // namespace MorrowTransferImages
