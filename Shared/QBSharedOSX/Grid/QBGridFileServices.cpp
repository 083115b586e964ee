/*
 * Shows the save dialog and hands files and folders to the desktop, through a shared instance that
 * can be replaced. Callers go through shared(), which prefers the installed object over the
 * built-in one. Saving is asynchronous and reports through a callback, while opening a file
 * answers at once with a bool and an optional error.
 */
#include "Grid/QBGridFileServices.h"

#include <QBCore/Platform/QBError.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>

namespace {
QBGridFileServices* g_installed = nullptr;
}

QBGridFileServices::~QBGridFileServices() = default;

QBGridFileServices& QBGridFileServices::shared()
{
    static QBGridFileServices real;
    return g_installed ? *g_installed : real;
}

void QBGridFileServices::setShared(QBGridFileServices* services)
{
    // The pointer is only borrowed: the object must stay alive while installed, and passing null
    // brings the built-in instance back.
    g_installed = services;
}

void QBGridFileServices::beginSavePanel(QWidget* parent, const QString& title, const QString& suggestedName,
                                        const QStringList& nameFilters, QWidget* accessory, SaveCompletion completion)
{
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    // Nobody keeps the pointer after this function returns, so the dialog frees itself once
    // closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The accessory needs Qt's own dialog, whose layout takes extra rows.
    dialog->setOption(QFileDialog::DontUseNativeDialog, accessory != nullptr);
    dialog->setNameFilters(nameFilters);
    dialog->selectFile(suggestedName);
    // Both branches make the dialog the accessory's parent, so the widget is deleted along with it
    // and must not be used afterwards.
    if (accessory) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
            grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        else
            accessory->setParent(dialog);
    }
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QStringList files = dialog->selectedFiles();
        // Cancelling is reported as an empty path, so completion runs for either outcome.
        if (completion)
            completion(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    // open() returns before the user has chosen, so whatever completion captures must outlive this
    // call.
    dialog->open();
}

bool QBGridFileServices::openWithDefaultApplication(const QString& path, QBError* error)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    if (error)
        *error = QBError::withDescription(QStringLiteral("com.morrow.bench"), 1,
                                          QStringLiteral("No application could open \"%1\".").arg(QFileInfo(path).fileName()));
    return false;
}

void QBGridFileServices::revealInFileViewer(const QString& path)
{
    // Without a file manager service of our own, the folder opens in the desktop's viewer.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}
