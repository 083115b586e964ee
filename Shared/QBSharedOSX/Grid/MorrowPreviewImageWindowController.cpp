/*
 * Shows a binary value in a sheet, scaled down to fit when it decodes as an image, and offers to
 * save the bytes or hand them to the desktop's default application. The caller sets the data and
 * the read-only flag first, then windowDidLoad builds the controls from them, and a menu made
 * afresh on each request leads to the export and preview actions. Both actions ask the type
 * detector whether the bytes are of a supported kind and which extension fits. They share one file
 * writer, and failures are reported in an alert or in the log.
 */
#include "Grid/MorrowPreviewImageWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Dialogs/QBGridFileServices.h"

#include <QBCore/Grid/QBDataTypeDetector.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// One private folder (0700) per process for the preview files; the viewer
// opens them after we return, so it lives until the process ends.
QTemporaryDir& previewFolder()
{
    // The folder is created on the first call and the XXXXXX is replaced by random characters.
    // Creation can fail without an exception, so callers must test isValid() before using it.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/Morrow-Preview-XXXXXX"));
    return folder;
}

// Writes all the bytes or leaves the target as it was: QSaveFile collects them in a temporary file
// and puts it in place on commit(). errorText must not be null and is set only on failure.
bool writeFile(const QString& path, const QByteArray& data, QString* errorText)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *errorText = file.errorString();
        return false;
    }
    // A short write counts as failure too. Leaving before commit() succeeds discards the temporary
    // file, so a file already at this path keeps its old content.
    if (file.write(data) != data.size() || !file.commit()) {
        *errorText = file.errorString();
        return false;
    }
    return true;
}

} // namespace

// Sets just the title and size. The controls wait for windowDidLoad because their texts depend on
// the mode and data that the setters supply after construction.
MorrowPreviewImageWindowController::MorrowPreviewImageWindowController(QWidget* parent) : QBWindowController(parent)
{
    setWindowTitle(QStringLiteral("Binary data"));
    resize(560, 420);
}

MorrowPreviewImageWindowController::~MorrowPreviewImageWindowController() = default;

void MorrowPreviewImageWindowController::windowDidLoad()
{
    // A second call would add a second set of controls, so it returns here. Data or a mode set
    // after the first call therefore does not reach the picture or the button texts, though the
    // menu and the actions read the current members.
    if (m_loaded)
        return;
    m_loaded = true;
    auto* layout = new QVBoxLayout(this);
    m_imageView = new QLabel(this);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setMinimumSize(320, 240);
    m_imageView->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_imageView, 1);
    auto* row = new QHBoxLayout;
    m_moreButton = new QPushButton(QStringLiteral("Actions"), this);
    // Auto-default is turned off here and on Cancel so that Return in a dialog does not pick
    // either of them as the default button.
    m_moreButton->setAutoDefault(false);
    connect(m_moreButton, &QPushButton::clicked, this, &MorrowPreviewImageWindowController::onMore);
    m_labelTextField = new QLabel(this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_acceptButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton->setAutoDefault(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowPreviewImageWindowController::cancel);
    connect(m_acceptButton, &QPushButton::clicked, this, &MorrowPreviewImageWindowController::onAccept);
    row->addWidget(m_moreButton);
    row->addWidget(m_labelTextField, 1);
    row->addWidget(m_cancelButton);
    row->addWidget(m_acceptButton);
    layout->addLayout(row);
    if (m_isReadOnly) {
        m_labelTextField->setAlignment(Qt::AlignCenter);
        m_labelTextField->setText(QStringLiteral("This field currently cannot be modified."));
        m_acceptButton->setText(QStringLiteral("Close"));
        m_cancelButton->hide();
    } else {
        m_labelTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_labelTextField->clear();
        m_acceptButton->show();
    }
    QImage image;
    // Empty bytes, or bytes that QImage cannot decode, leave the picture area blank and raise no
    // error. Such data may still be exportable, since that is decided by the detector and not by
    // this decoding.
    if (!m_data.isEmpty() && image.loadFromData(m_data)) {
        const QPixmap pixmap = QPixmap::fromImage(image);
        // Larger pictures shrink to fit 520 by 340 with their proportions kept, and smaller ones
        // are not enlarged. For example, 1040 by 340 becomes 520 by 170, and 600 by 800 is limited
        // by its height and becomes 255 by 340.
        m_imageView->setPixmap(pixmap.width() > 520 || pixmap.height() > 340
                                   ? pixmap.scaled(520, 340, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   : pixmap);
    }
}

void MorrowPreviewImageWindowController::onAccept()
{
    // Editing the bytes here is not offered: only the read-only Close ends the sheet.
    if (m_isReadOnly)
        endSheetWithReturnCode(1);
}

// Ends the sheet with code 0, which tells the caller it was cancelled; the read-only Close ends it
// with 1.
void MorrowPreviewImageWindowController::cancel()
{
    endSheetWithReturnCode(0);
}

// Builds a new menu from the current mode and data, so it must be requested again after either
// changes. The menu is a child of this window and lives as long as it does unless the caller
// deletes it sooner, as onMore arranges.
QMenu* MorrowPreviewImageWindowController::moreActionsMenu()
{
    auto* menu = new QMenu(QStringLiteral("Actions"), this);
    QAction* import = menu->addAction(QStringLiteral("Import"));
    QAction* exportItem = menu->addAction(QStringLiteral("Export"));
    menu->addSeparator();
    QAction* preview = menu->addAction(QStringLiteral("Open in preview"));
    import->setEnabled(!m_isReadOnly);
    // These two items depend only on there being bytes. Whether their kind is supported is checked
    // later, in the handlers.
    exportItem->setEnabled(!m_data.isEmpty());
    preview->setEnabled(!m_data.isEmpty());
    if (import->isEnabled())
        connect(import, &QAction::triggered, this, &MorrowPreviewImageWindowController::onImport);
    if (exportItem->isEnabled())
        connect(exportItem, &QAction::triggered, this, &MorrowPreviewImageWindowController::onExport);
    if (preview->isEnabled())
        connect(preview, &QAction::triggered, this, &MorrowPreviewImageWindowController::onPreview);
    return menu;
}

void MorrowPreviewImageWindowController::onMore()
{
    QMenu* menu = moreActionsMenu();
    // popup() returns at once while the menu is still open, so the menu has to delete itself on
    // closing. Without this, each click would leave another menu attached to the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos(), menu->actions().value(0));
}

void MorrowPreviewImageWindowController::onImport()
{
    QBLog(QStringLiteral("Import"));
}

// Runs the detector on the bytes at each call and caches nothing, so the answer follows the latest
// setData.
quint64 MorrowPreviewImageWindowController::detectedKind() const
{
    return QBDataTypeDetector::sharedInstance().dataTypeForData(m_data);
}

bool MorrowPreviewImageWindowController::canExportOrPreview() const
{
    const quint64 kind = detectedKind();
    // This range test relies on the numeric order of the detector's constants. A kind inserted
    // between JPEG and PDF becomes exportable without any change here.
    return kind >= QBDetectedDataTypeJPEG && kind <= QBDetectedDataTypePDF;
}

QString MorrowPreviewImageWindowController::writePreviewFile() const
{
    if (!canExportOrPreview())
        return QString();
    QTemporaryDir& folder = previewFolder();
    const QString extension = QBDataTypeDetector::defaultExtensionForDataType(detectedKind());
    // This text is logged when the folder is invalid; if the write itself fails, writeFile
    // replaces it with the file's own error.
    QString errorText = QStringLiteral("The private temporary folder could not be made.");
    if (folder.isValid()) {
        // The name varies only by extension, so a later preview of the same kind replaces the
        // earlier file.
        const QString path = folder.filePath(QStringLiteral("Morrow-Preview.%1").arg(extension));
        if (writeFile(path, m_data, &errorText)) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return path;
        }
    }
    QBLog(QStringLiteral("Failed to save temporary file with error: %1").arg(errorText));
    return QString();
}

void MorrowPreviewImageWindowController::onPreview()
{
    if (m_data.isEmpty())
        return;
    const QString path = writePreviewFile();
    // An empty path means the kind is unsupported or the write failed, and in the second case
    // writePreviewFile has already logged the reason.
    if (path.isEmpty())
        return;
    QBError error;
    if (!QBGridFileServices::shared().openWithDefaultApplication(path, &error)) {
        QBLog(QStringLiteral("Failed to openURL with error: %1").arg(error.localizedDescription()));
        showFailure(error.localizedDescription());
    }
}

void MorrowPreviewImageWindowController::onExport()
{
    if (m_data.isEmpty() || !canExportOrPreview())
        return;
    const QString extension = QBDataTypeDetector::defaultExtensionForDataType(detectedKind());
    // The save panel answers through a callback, by which time this window may be gone. The
    // guarded pointer becomes null then, and the callback returns without touching the data. The
    // bytes are read when the callback runs, while the extension was fixed when the panel opened.
    QPointer<MorrowPreviewImageWindowController> self(this);
    QBGridFileServices::shared().beginSavePanel(
        this, QStringLiteral("Export image"), QStringLiteral("MorrowExport.%1").arg(extension),
        {QStringLiteral("%1 files (*.%2)").arg(extension.toUpper(), extension)}, nullptr, [self](const QString& path) {
            if (!self || path.isEmpty())
                return;
            QString errorText;
            if (!writeFile(path, self->m_data, &errorText)) {
                self->showFailure(errorText);
                return;
            }
            QBGridFileServices::shared().revealInFileViewer(path);
        });
}

void MorrowPreviewImageWindowController::showFailure(const QString& message)
{
    // The specific error becomes the headline of the alert. No callback is passed because nothing
    // depends on the answer.
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = QStringLiteral("Failed to load preview");
    alert.buttons = {QStringLiteral("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}

#include "moc_MorrowPreviewImageWindowController.cpp"
