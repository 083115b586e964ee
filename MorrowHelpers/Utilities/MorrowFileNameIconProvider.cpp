#include "MorrowFileNameIconProvider.h"

#include <QBCore/Platform/QBUserDefaults.h>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QTreeView>

namespace {

QMimeType typeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

// The folder a file panel was last accepted in.
QString lastFolderKey()
{
    return QStringLiteral("MorrowFileDialogLastFolder");
}

// A panel given no folder opens where the last one was accepted, or in the
// home folder: never in the folder the program was started from.
QString startFolder()
{
    const QString last = QBUserDefaults::standardUserDefaults().stringForKey(lastFolderKey());
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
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
    // Wide enough for the detail list's four columns, each as wide as its
    // usual text, the name taking the rest: at their own widths a file's
    // size, type and date were cut.
    dialog->resize(dialog->sizeHint().expandedTo(QSize(780, 460)));
    if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        const QFontMetrics metrics = list->fontMetrics();
        const int padding = 3 * metrics.averageCharWidth();
        const QString date = QLocale::system().toString(QDateTime(QDate(2026, 12, 29), QTime(23, 59)), QLocale::ShortFormat);
        const QString samples[] = {QStringLiteral("999.9 KiB"), QStringLiteral("Markdown document"), date};
        header->setStretchLastSection(false);
        for (int column = 1; column <= 3 && column < header->count(); ++column)
            header->resizeSection(column, metrics.horizontalAdvance(samples[column - 1]) + padding);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    dialog->setDirectory(directory.isEmpty() ? startFolder() : directory);
    // Where the user went is where the next panel opens, as a desktop's own
    // panels do: a folder of its own, or the one its chosen file is in.
    QObject::connect(dialog, &QFileDialog::accepted, dialog, [dialog] {
        const QString chosen = dialog->selectedFiles().value(0);
        if (chosen.isEmpty())
            return;
        const QFileInfo info(chosen);
        QBUserDefaults::standardUserDefaults().setObject(info.isDir() ? info.absoluteFilePath() : info.absolutePath(),
                                                         lastFolderKey());
    });
    return dialog;
}
