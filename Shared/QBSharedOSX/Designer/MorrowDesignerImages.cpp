/*
 * Looks up an image name in a fixed table that pairs a desktop theme icon with a standard icon of
 * the application's style, and returns the second when the theme lacks the first.
 */
#include "Designer/MorrowDesignerImages.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace MorrowDesignerImages {

QIcon imageNamed(const QString& name)
{
    struct Source {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    // Built on the first call and kept, so later calls just look names up.
    static const QHash<QString, Source> sources{
        {QStringLiteral("TableEditorCommentCell"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
        {QStringLiteral("SQLServerIdentityCell"), {"view-list-details", QStyle::SP_FileDialogContentsView}},
        {QStringLiteral("TableDesigner-Indexes"), {"view-sort-ascending", QStyle::SP_FileDialogListView}},
        {QStringLiteral("TableDesigner-ForeignKeys"), {"insert-link", QStyle::SP_ArrowRight}},
        {QStringLiteral("TableDesigner-Triggers"), {"media-playback-start", QStyle::SP_MediaPlay}},
        {QStringLiteral("TableDesigner-Comment"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
    };
    // A name that is not in the table falls back to the style's plain file icon.
    const Source source = sources.value(name, Source{"", QStyle::SP_FileIcon});
    const QIcon themed = QIcon::fromTheme(QString::fromLatin1(source.theme));
    return themed.isNull() ? QApplication::style()->standardIcon(source.fallback) : themed;
}

} // namespace MorrowDesignerImages
