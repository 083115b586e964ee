#include "MorrowFileNameIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace {

QMimeType typeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon MorrowFileNameIconProvider::icon(IconType type) const
{
    return QFileIconProvider::icon(type);
}

QIcon MorrowFileNameIconProvider::icon(const QFileInfo& info) const
{
    if (info.isDir())
        return icon(Folder);
    const QMimeType mime = typeByName(info);
    if (!mime.isDefault()) {
        const QIcon themed = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
        if (!themed.isNull())
            return themed;
    }
    return icon(File);
}

QString MorrowFileNameIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType mime = typeByName(info);
    if (!mime.isDefault() && !mime.comment().isEmpty())
        return mime.comment();
    return info.suffix().isEmpty() ? QStringLiteral("File") : QStringLiteral("%1 File").arg(info.suffix());
}

MorrowFileNameIconProvider& MorrowFileNameIconProvider::shared()
{
    // Never destroyed: a panel closing at exit may still ask it.
    static auto* provider = new MorrowFileNameIconProvider;
    return *provider;
}

QFileDialog* MorrowFileNameIconProvider::makeFileDialog(QWidget* parent, const QString& title, const QString& directory)
{
    // The folder is set only once the provider is: listing it gathers each
    // file's icon and type.
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setIconProvider(&shared());
    if (!directory.isEmpty())
        dialog->setDirectory(directory);
    return dialog;
}
