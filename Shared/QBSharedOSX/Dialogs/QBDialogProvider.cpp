#include "QBDialogProvider.h"

#include "Dialogs/MorrowPrintingModule.h"
#include "Dialogs/QBWindowTitle.h"

#include <MorrowHelpers/Utilities/MorrowFileNameIconProvider.h>
#include <QBCore/Controls/QBPlainLabels.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSpacerItem>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<QBDialogProvider*> installed{nullptr};

// Qt's box presses a button when its access key is typed without Alt: a
// word typed into what the user took for the editor ("delete") would answer
// Don't Save on its first letter. Here access keys need Alt, as in the
// desktop's other toolkits; Return, Escape, Space on the focused button and
// Ctrl+C keep their meaning.
class AltKeyMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const Qt::KeyboardModifiers chord = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
        const QString text = event->text();
        if (!(event->modifiers() & chord) && !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace()) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

QMessageBox::Icon iconFor(QBAlert::Style style)
{
    switch (style) {
    case QBAlert::Style::Informational:
        return QMessageBox::Information;
    case QBAlert::Style::Critical:
        return QMessageBox::Critical;
    case QBAlert::Style::Warning:
        break;
    }
    return QMessageBox::Warning;
}

// Puts the view in the row of the buttons and moves the buttons one row down.
void insertAccessoryView(QMessageBox* box, QWidget* view)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    auto* buttons = box->findChild<QDialogButtonBox*>();
    const int index = grid && buttons ? grid->indexOf(buttons) : -1;
    if (index < 0) {
        // Not the layout this was written for: still show the view.
        box->layout()->addWidget(view);
        return;
    }
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    grid->removeWidget(buttons);
    grid->addWidget(view, row, 1, 1, qMax(1, grid->columnCount() - 1));
    grid->addWidget(buttons, row + 1, column, rowSpan, columnSpan);
}

// Below the panel's own rows, across all its columns; the panel grows by
// the view's height, so its file list keeps the room it had.
void insertAccessoryView(QFileDialog* dialog, QWidget* view)
{
    int height = std::max(dialog->sizeHint().height(), dialog->height())
                 + std::max(view->sizeHint().height(), view->minimumHeight());
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(view, grid->rowCount(), 0, 1, grid->columnCount());
        height += std::max(0, grid->verticalSpacing());
    } else {
        view->setParent(dialog);
    }
    // A minimum, as Qt's panel sets its own size when it is shown.
    if (const QScreen* screen = dialog->screen())
        height = std::min(height, screen->availableGeometry().height() * 9 / 10);
    dialog->setMinimumHeight(height);
}

} // namespace

QBDialogProvider::~QBDialogProvider() = default;

void QBDialogProvider::beginAlert(QWidget* parent, const QBAlert& alert, AlertCompletion completion)
{
    auto* box = new AltKeyMessageBox(iconFor(alert.style), QString(), alert.messageText, QMessageBox::NoButton, parent);
    box->setInformativeText(alert.informativeText);
    // An alert's texts are mostly someone else's words (a server's error, a
    // trigger's message, a file's name): shown as written, never laid out as
    // HTML with live links.
    box->setTextFormat(Qt::PlainText);
    QBPlainLabels::makePlain(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")));
    QBPlainLabels::makePlain(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")));
    // The box is as wide as its message: after a short one the informative
    // text would wrap into a narrow column of a few words a line. A label
    // wraps only between words, so its longest word (a host key's
    // fingerprint, a path) must fit whole or it is cut off.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        const QFontMetrics metrics = informative->fontMetrics();
        int longestWord = 0;
        for (const QString& word : alert.informativeText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
        if (const QScreen* screen = informative->screen())
            longestWord = std::min(longestWord, screen->availableGeometry().width() * 3 / 4);
        informative->setMinimumWidth(std::max(
            longestWord, std::min(metrics.horizontalAdvance(alert.informativeText), metrics.averageCharWidth() * 50)));
    }
    // The box sizes itself to its layout: a row as wide as the title bar needs
    // keeps a short message from cutting the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(QBWindowTitle::widthForTitle(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    const QStringList buttons = alert.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : alert.buttons;
    const QStringList labels = QBDialogProvider::withAccessKeys(buttons);
    const qsizetype accepting = alert.defaultButton >= 0 && alert.defaultButton < buttons.size() ? alert.defaultButton : 0;
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        QMessageBox::ButtonRole role = QMessageBox::RejectRole;
        if (i == accepting)
            role = QMessageBox::AcceptRole;
        else if (i == alert.destructiveButton)
            role = QMessageBox::DestructiveRole;
        else if (alert.cancelButton >= 0 && i != alert.cancelButton)
            role = QMessageBox::ActionRole;
        added.append(box->addButton(labels.at(i), role));
    }
    box->setDefaultButton(qobject_cast<QPushButton*>(added.at(accepting)));
    if (alert.cancelButton >= 0 && alert.cancelButton < added.size())
        box->setEscapeButton(added.at(alert.cancelButton));
    if (alert.accessoryView)
        insertAccessoryView(box, alert.accessoryView);
    QObject::connect(box, &QMessageBox::finished, box, [box, added, completion](int) {
        const qsizetype index = added.indexOf(box->clickedButton());
        if (completion)
            completion(QBAlertFirstButtonReturn + static_cast<int>(index < 0 ? added.size() - 1 : index));
    });
    box->open();
    // In front with the keyboard's focus, so Return and Escape answer it
    // even when another window of the program was in front.
    box->raise();
    box->activateWindow();
}

QStringList QBDialogProvider::withAccessKeys(const QStringList& buttons)
{
    QSet<QChar> taken;
    for (const QString& text : buttons) {
        const qsizetype marked = text.indexOf(u'&');
        if (marked >= 0 && marked + 1 < text.size() && text.at(marked + 1) != u'&')
            taken.insert(text.at(marked + 1).toLower());
    }
    QStringList labels;
    labels.reserve(buttons.size());
    for (const QString& text : buttons) {
        if (text.contains(u'&')) {
            labels.append(text);
            continue;
        }
        // Word starts first, then any letter.
        qsizetype chosen = -1;
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text.at(i);
                const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !taken.contains(c.toLower())) {
                    chosen = i;
                    break;
                }
            }
        }
        if (chosen < 0) {
            labels.append(text);
            continue;
        }
        taken.insert(text.at(chosen).toLower());
        labels.append(text.left(chosen) + u'&' + text.mid(chosen));
    }
    return labels;
}

void QBDialogProvider::beginOpenPanel(QWidget* parent, const QStringList& nameFilters, OpenCompletion completion)
{
    auto* dialog = MorrowFileNameIconProvider::makeFileDialog(parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    if (!nameFilters.isEmpty())
        dialog->setNameFilters(nameFilters);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        if (completion)
            completion(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void QBDialogProvider::beginSavePanel(QWidget* parent, const QBSavePanelOptions& options, SaveCompletion completion)
{
    auto* dialog = MorrowFileNameIconProvider::makeFileDialog(parent);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!options.title.isEmpty())
        dialog->setWindowTitle(options.title);
    if (!options.directory.isEmpty())
        dialog->setDirectory(options.directory);
    QStringList filters;
    for (const QString& extension : options.allowedExtensions)
        filters.append(QStringLiteral("*.%1").arg(extension));
    QStringList nameFilters;
    if (!filters.isEmpty())
        nameFilters.append(QFileDialog::tr("Scripts (%1)").arg(filters.join(QLatin1Char(' '))));
    if (filters.isEmpty() || options.allowsOtherFileTypes)
        nameFilters.append(QFileDialog::tr("All files (*)"));
    dialog->setNameFilters(options.nameFilters.isEmpty() ? nameFilters : options.nameFilters);
    // A name typed without an extension takes the chosen filter's ("ro-copy"
    // under "Scripts (*.sql)" is "ro-copy.sql"); "All files" adds none.
    const auto suffixOf = [](const QString& filter) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
        const QRegularExpressionMatch match = pattern.match(filter);
        return match.hasMatch() ? match.captured(1) : QString();
    };
    if (!options.allowsOtherFileTypes && !options.allowedExtensions.isEmpty())
        dialog->setDefaultSuffix(options.allowedExtensions.first());
    else
        dialog->setDefaultSuffix(suffixOf(dialog->selectedNameFilter()));
    if (options.allowsOtherFileTypes)
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                         [dialog, suffixOf](const QString& filter) { dialog->setDefaultSuffix(suffixOf(filter)); });
    // A bare name is one in the given folder: a native panel reads it
    // against the working folder otherwise.
    const QString name = options.nameFieldValue;
    dialog->selectFile(options.directory.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name)
                           ? name
                           : QDir(options.directory).filePath(name));
    // Qt's own panel, whose layout takes extra rows for the accessory.
    if (options.accessoryView)
        insertAccessoryView(dialog, options.accessoryView);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        if (completion)
            completion(result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString());
    });
    dialog->open();
}

void QBDialogProvider::beginOpenPanel(QWidget* parent, const QBOpenPanelOptions& options, OpenCompletion completion)
{
    auto* dialog = MorrowFileNameIconProvider::makeFileDialog(parent, options.title, options.directory);
    if (!options.canChooseFiles)
        dialog->setFileMode(QFileDialog::Directory);
    else if (options.allowsMultipleSelection)
        dialog->setFileMode(QFileDialog::ExistingFiles);
    else
        dialog->setFileMode(QFileDialog::ExistingFile);
    // Qt chooses either files or folders; a panel that allows both lets the
    // user type or pick a folder's path as well.
    if (options.canChooseFiles && options.canChooseDirectories)
        dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::ReadOnly, !options.canCreateDirectories);
    if (!options.nameFilters.isEmpty())
        dialog->setNameFilters(options.nameFilters);
    if (!options.message.isEmpty())
        dialog->setLabelText(QFileDialog::LookIn, options.message);
    if (!options.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, options.prompt);
    if (options.accessoryView)
        insertAccessoryView(dialog, options.accessoryView);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        if (completion)
            completion(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
    });
    dialog->open();
}

void QBDialogProvider::beginPrintDialog(QWidget* parent, QPrinter* printer, PrintCompletion completion)
{
    // A printer was made by the printing module, which is loaded then.
    if (MorrowPrinting* printing = MorrowPrintingModule::shared().printing())
        printing->beginPrintDialog(parent, printer, std::move(completion));
    else
        completion(false);
}

void QBDialogProvider::beginSheet(QWidget*, QDialog* sheet)
{
    sheet->open();
}

QBDialogProvider& QBDialogProvider::shared()
{
    static QBDialogProvider real;
    QBDialogProvider* provider = installed.load();
    return provider ? *provider : real;
}

void QBDialogProvider::setShared(QBDialogProvider* provider)
{
    installed.store(provider);
}
