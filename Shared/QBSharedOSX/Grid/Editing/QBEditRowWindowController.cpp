/*
 * Edits one table row field by field: a list of columns above, the selected value as text, image
 * or hex dump below. The first show loads the columns on a background queue behind an overlay,
 * then fills the list. Each edit goes straight into the selected column object, marks it as
 * modified and rebuilds the list, so the helper's columns are the shared state and the widgets
 * mirror them. Accept closes the sheet at once or, if so configured, after the helper has applied
 * the changes in the background.
 */
#include "Grid/Editing/QBEditRowWindowController.h"

#include "Dialogs/QBDialogProvider.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Grid/QBEditRowHelper.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Extensions/DataHexDump.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/Text/QBStyledText.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kSelectRowText = QStringLiteral("Select a row to view its contents.");
const QString kAutoIncrement = QStringLiteral("<auto increment>");
const QString kFrameKey = QStringLiteral("QBEditRowWindowFrame");
const QString kSplitKey = QStringLiteral("QBEditRowWindowTopSplitHeight");

// Compares the stored type exactly. A test for convertibility would also accept a QString, and
// text would then be shown as binary data.
bool isBytes(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QByteArray>();
}

bool isDate(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QDateTime>() || value.metaType() == QMetaType::fromType<QDate>();
}

// A date without a time counts as the start of that day, so 5 March 2024 gives "2024-03-05
// 00:00:00". Date-times in another zone are converted to local time first.
QString dateText(const QVariant& value)
{
    const QDateTime date = value.metaType() == QMetaType::fromType<QDate>() ? value.toDate().startOfDay()
                                                                           : value.toDateTime();
    return date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// An invalid variant and the null marker both mean that the column has no default.
bool hasDefaultExpression(const QBEditRowColumn& column)
{
    const QVariant value = column.columnDefaultValue();
    return value.isValid() && !isQBNull(value);
}

// The color of the first character stands for the whole marker. An empty marker has no character
// to ask, so it gives an invalid color.
QColor editRowMarkerColor(const QBStyledText& marker)
{
    return marker.length() > 0 ? marker.attributesAtIndex(0).foreground().color() : QColor();
}

} // namespace

QBEditRowWindowController::QBEditRowWindowController(QWidget* parent) : QBWindowController(parent)
{
    setWindowTitle(QStringLiteral("Edit Row"));
    // The save panel sits behind a stored function that reports through a callback. A dismissed
    // panel gives an empty path, and done is then not called.
    m_savePathProvider = [](QWidget* parentWidget, const QString& title, std::function<void(const QString&)> done) {
        QBSavePanelOptions options;
        options.title = title;
        QBDialogProvider::shared().beginSavePanel(parentWidget, options, [done](const QString& path) {
            if (!path.isEmpty())
                done(path);
        });
    };
    buildInterface();
}

QBEditRowWindowController::~QBEditRowWindowController() = default;

// Creates and connects the widgets, but leaves the splitter empty: windowDidLoad() puts the list
// and the details into it.
void QBEditRowWindowController::buildInterface()
{
    m_defaultButton = new QPushButton(QStringLiteral("Default"), this);
    // A checkable button flips its state before it emits clicked, so onDefault() and onNull() read
    // the new state from isChecked().
    m_defaultButton->setCheckable(true);
    m_nullButton = new QPushButton(QStringLiteral("NULL"), this);
    m_nullButton->setCheckable(true);
    m_clearButton = new QPushButton(QStringLiteral("Clear"), this);
    m_importButton = new QPushButton(QStringLiteral("Import…"), this);
    m_exportButton = new QPushButton(QStringLiteral("Export…"), this);
    m_acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_acceptButton->setDefault(true);
    connect(m_defaultButton, &QPushButton::clicked, this, [this] { onDefault(); });
    connect(m_nullButton, &QPushButton::clicked, this, [this] { onNull(); });
    connect(m_clearButton, &QPushButton::clicked, this, [this] { onClear(); });
    connect(m_importButton, &QPushButton::clicked, this, [this] { onImport(); });
    connect(m_exportButton, &QPushButton::clicked, this, [this] { onExport(); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });

    m_columnsTableView = new QTableWidget(0, 2, this);
    m_columnsTableView->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Value")});
    m_columnsTableView->horizontalHeader()->setStretchLastSection(true);
    m_columnsTableView->horizontalHeader()->resizeSection(0, 200);
    m_columnsTableView->verticalHeader()->hide();
    m_columnsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_columnsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columnsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_columnsTableView->setWordWrap(false);
    connect(m_columnsTableView, &QTableWidget::itemSelectionChanged, this, [this] { updateSelection(); });
    // The filter sees key presses before the list does, which lets eventFilter() turn typing on
    // the list into editing.
    m_columnsTableView->installEventFilter(this);

    m_detailsView = new QWidget(this);
    m_tabBar = new QTabBar(m_detailsView);
    m_tabBar->addTab(QIcon::fromTheme(QStringLiteral("document-preview"), style()->standardIcon(QStyle::SP_FileDialogContentsView)), QStringLiteral("Raw"));
    m_tabBar->addTab(QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)), QStringLiteral("Hex"));
    for (int index = 0; index < 2; ++index)
        m_tabBar->setTabToolTip(index, m_tabBar->tabText(index));
    m_horizontalResizer = new QBHorizontalResizer(m_detailsView);
    m_horizontalResizer->setFixedSize(16, 16);
    m_horizontalResizer->setDragDelegate(this);
    m_tabView = new QStackedWidget(m_detailsView);
    auto* previewPage = new QWidget(m_tabView);
    m_previewTextView = new QPlainTextEdit(previewPage);
    m_previewImageView = new QLabel(previewPage);
    m_previewImageView->setAlignment(Qt::AlignCenter);
    m_previewImageView->hide();
    auto* previewLayout = new QVBoxLayout(previewPage);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(m_previewTextView);
    previewLayout->addWidget(m_previewImageView);
    m_hexTextView = new QPlainTextEdit(m_tabView);
    m_hexTextView->setReadOnly(true);
    m_hexTextView->setFont(QBFont::fixedPitchFont());
    m_tabView->addWidget(previewPage);
    m_tabView->addWidget(m_hexTextView);
    // The tab index is used directly as the page index, so tabs and pages must be added in the
    // same order: Raw is 0, Hex is 1.
    connect(m_tabBar, &QTabBar::currentChanged, m_tabView, &QStackedWidget::setCurrentIndex);
    // This signal also fires when code sets the text; m_updatingPreview tells the two cases apart.
    connect(m_previewTextView, &QPlainTextEdit::textChanged, this, [this] { textDidChange(); });
    m_previewTextView->installEventFilter(this);

    auto* tabRow = new QHBoxLayout();
    tabRow->addWidget(m_tabBar);
    tabRow->addStretch();
    tabRow->addWidget(m_horizontalResizer);
    auto* detailsLayout = new QVBoxLayout(m_detailsView);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addLayout(tabRow);
    detailsLayout->addWidget(m_tabView, 1);

    m_splitView = new QSplitter(Qt::Vertical, this);
    m_splitView->setChildrenCollapsible(false);
    // setSizes() does not emit splitterMoved, so correcting a drag that went too far does not call
    // this handler again.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int position) {
        const int bounded = constrainedDividerPosition(position, m_splitView->height());
        if (bounded != position)
            m_splitView->setSizes({bounded, std::max(0, m_splitView->height() - bounded)});
    });

    auto* fieldButtons = new QHBoxLayout();
    fieldButtons->addWidget(m_defaultButton);
    fieldButtons->addWidget(m_nullButton);
    fieldButtons->addWidget(m_clearButton);
    fieldButtons->addWidget(m_importButton);
    fieldButtons->addWidget(m_exportButton);
    fieldButtons->addStretch();
    fieldButtons->addWidget(m_cancelButton);
    fieldButtons->addWidget(m_acceptButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_splitView, 1);
    layout->addLayout(fieldButtons);
    resize(760, 560);
}

void QBEditRowWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    // A window can be shown repeatedly; loading belongs to the first time.
    if (!m_loaded)
        windowDidLoad();
}

bool QBEditRowWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QBWindowController::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Without the keypad flag, Enter on the number pad passes as a plain key. Shift stays in, so
    // Shift+Return is not caught below and reaches the editor.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == m_previewTextView && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && modifiers == Qt::NoModifier) {
        // The value typed so far is the field's already: the edit ends, and
        // Down goes on to the next field, as in the designers. Return on the
        // list is the window's accept.
        m_columnsTableView->setFocus(Qt::OtherFocusReason);
        // Reporting the key as handled keeps the editor from adding a line break to the value.
        return true;
    }
    // Shift is let through for capitals, while combinations with Ctrl or Alt remain shortcuts.
    // isHidden() asks about the editor's own state, so an image shown in its place blocks typing,
    // but the Hex tab being in front does not.
    if (watched == m_columnsTableView && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier && !key->text().isEmpty()
        && key->text().at(0).isPrint() && selectedColumn() && !m_previewTextView->isReadOnly()
        && !m_previewTextView->isHidden()) {
        // Typed on the list: the selected field takes the text in place of its value.
        m_previewTextView->setFocus(Qt::OtherFocusReason);
        // Setting the text runs textDidChange(), which stores it in the column. The cursor then
        // moves behind it so that the next key appends: on a field holding 17, typing 4 and 2
        // gives first "4", then "42".
        m_previewTextView->setPlainText(key->text());
        m_previewTextView->moveCursor(QTextCursor::End);
        return true;
    }
    return QBWindowController::eventFilter(watched, event);
}

void QBEditRowWindowController::resizeEvent(QResizeEvent* event)
{
    QBWindowController::resizeEvent(event);
    // The overlay belongs to no layout, so it has to be centered again by hand after each resize.
    if (m_loadingOverlay)
        m_loadingOverlay->move((width() - m_loadingOverlay->width()) / 2, (height() - m_loadingOverlay->height()) / 2);
}

void QBEditRowWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    Q_ASSERT_X(m_editRowHelper, "QBEditRowWindowController", "EditRowHelper cannot be nil.");
    // Q_ASSERT_X is compiled out of release builds; qFatal() stops the program there too. A helper
    // must therefore be set before the window is first shown.
    if (!m_editRowHelper)
        qFatal("EditRowHelper cannot be nil.");
    m_loaded = true;

    m_splitView->addWidget(m_columnsTableView);
    m_splitView->addWidget(m_detailsView);
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 1);

    m_previewTextView->setPlainText(kSelectRowText);
    m_previewImageView->hide();
    for (QPushButton* button : {m_nullButton, m_clearButton, m_importButton, m_exportButton, m_acceptButton})
        button->setEnabled(false);
    m_columnsTableView->setEnabled(false);
    m_previewTextView->setReadOnly(true);
    // Hidden and not merely disabled, because toggleUIEnabled() and updateSelection() enable this
    // button again without asking whether the row is an insert.
    if (!m_editRowHelper->isInsert())
        m_defaultButton->hide();

    // Must come after both panes are in the splitter, since a stored height can't be applied to
    // panes that are not there yet.
    restoreWindowState();
    toggleUIEnabled(false);
    showLoadingOverlayWithMessage(QStringLiteral("Loading…"));

    // The job shares ownership of the helper, which therefore outlives a closed window. The window
    // itself is held by a QPointer, which does not keep it alive.
    const std::shared_ptr<QBEditRowHelper> helper = m_editRowHelper;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, helper] {
        // Created before the load, so that a quick load does not make the overlay flash. The
        // waiting is done on the background queue and does not block the interface.
        const QBMinimumDelay delay(minimumLoadingDuration);
        // A helper that already has its columns keeps them, along with the values set in them.
        if (helper->tableColumns().isEmpty())
            helper->loadTableColumns();
        delay.waitIfNeeded();
        fc_executeOnMainThread(self, [self] {
            auto* window = static_cast<QBEditRowWindowController*>(self.data());
            window->hideLoadingOverlay();
            // This switches on the field buttons regardless of the selection. updateSelection()
            // has to follow, to switch NULL, Clear, Import and Export off again while no row is
            // selected.
            window->toggleUIEnabled(true);
            window->m_columnsTableView->setEnabled(true);
            window->reloadFieldList();
            window->m_ready = true;
            window->updateSelection();
            // Emitted last, so a listener finds the list filled and m_ready set.
            Q_EMIT window->columnsLoaded();
        });
    });
}

// Gives the list's text for a column. An invalid current value means that none was set, which
// differs from an explicit NULL marker. In that case the default expression comes first, then the
// auto increment text, then the NULL text.
QString QBEditRowWindowController::valueText(const QBEditRowColumn& column)
{
    const QVariant value = column.columnCurrentValue();
    if (value.isValid()) {
        if (isQBDefaultValue(value))
            return QBTableResources::defaultValueAttributedString().string();
        if (isQBNull(value))
            return QBTableResources::nullAttributedString().string();
        if (isBytes(value)) {
            const QByteArray bytes = value.toByteArray();
            // The two bytes 0A FF become "0x0AFF". Longer data is cut before it is converted, so a
            // large value costs no more than maximumShownBytes, and the dots show that something
            // is left out.
            if (bytes.size() <= maximumShownBytes)
                return QStringLiteral("0x%1").arg(QString::fromLatin1(bytes.toHex().toUpper()));
            return QStringLiteral("0x%1...").arg(QString::fromLatin1(bytes.left(maximumShownBytes).toHex().toUpper()));
        }
        if (isDate(value))
            return dateText(value);
        if (value.metaType() == QMetaType::fromType<QString>() || QBVariant::isNumber(value))
            return QBVariant::toDisplayString(value);
        return QString::fromLatin1(value.typeName());
    }
    if (hasDefaultExpression(column))
        return column.columnDefaultValue().toString();
    if (column.isIdentity())
        return kAutoIncrement;
    return QBTableResources::nullAttributedString().string();
}

void QBEditRowWindowController::reloadFieldList()
{
    const int selected = m_columnsTableView->currentRow();
    const QList<QBEditRowColumnPtr> columns = m_editRowHelper ? m_editRowHelper->tableColumns() : QList<QBEditRowColumnPtr>();
    // With the list's signals blocked, selecting the row again below does not run
    // updateSelection(). That would set the preview text anew on every keystroke and lose the
    // cursor position.
    const QSignalBlocker blocker(m_columnsTableView);
    m_columnsTableView->setRowCount(int(columns.size()));
    for (int row = 0; row < columns.size(); ++row) {
        const QBEditRowColumn& column = *columns.at(row);
        auto* name = new QTableWidgetItem(column.columnName());
        if (column.isPrimaryKey())
            name->setForeground(QBTableResources::primaryKeyColor());
        auto* value = new QTableWidgetItem(valueText(column));
        const QVariant current = column.columnCurrentValue();
        if (!current.isValid() && (hasDefaultExpression(column) || column.isIdentity()))
            value->setForeground(QColor(Qt::gray));
        else if (!current.isValid() || isQBNull(current))
            value->setForeground(editRowMarkerColor(QBTableResources::nullAttributedString()));
        else if (isQBDefaultValue(current))
            value->setForeground(editRowMarkerColor(QBTableResources::defaultValueAttributedString()));
        // The table takes ownership of the items and deletes those they replace.
        m_columnsTableView->setItem(row, 0, name);
        m_columnsTableView->setItem(row, 1, value);
    }
    if (selected >= 0 && selected < columns.size())
        m_columnsTableView->selectRow(selected);
}

// Goes by the selection and not by the current row, because clearSelection() leaves the current
// row in place. Callers must expect nullptr when nothing is selected or no helper is set.
std::shared_ptr<QBEditRowColumn> QBEditRowWindowController::selectedColumn() const
{
    if (!m_editRowHelper)
        return nullptr;
    const QList<QTableWidgetSelectionRange> ranges = m_columnsTableView->selectedRanges();
    if (ranges.isEmpty())
        return nullptr;
    const int row = ranges.first().topRow();
    const QList<QBEditRowColumnPtr> columns = m_editRowHelper->tableColumns();
    return row >= 0 && row < columns.size() ? columns.at(row) : nullptr;
}

// A negative row just clears the selection. The preview is refreshed directly, since clearing a
// selection that is already empty emits no signal.
void QBEditRowWindowController::selectField(int row)
{
    m_columnsTableView->clearSelection();
    if (row >= 0)
        m_columnsTableView->selectRow(row);
    updateSelection();
}

void QBEditRowWindowController::setPreviewText(const QString& text, bool readOnly, const QColor& color)
{
    // Setting the text emits textChanged. Without this flag, textDidChange() would take it for
    // typing and mark the column as modified merely because it was selected.
    m_updatingPreview = true;
    QPalette palette = m_previewTextView->palette();
    // An invalid color falls back to the window's text color, so the gray of the auto increment
    // text does not carry over to the next field.
    palette.setColor(QPalette::Text, color.isValid() ? color : this->palette().color(QPalette::Text));
    m_previewTextView->setPalette(palette);
    m_previewTextView->setPlainText(text);
    m_previewTextView->setReadOnly(readOnly);
    m_updatingPreview = false;
}

void QBEditRowWindowController::showHex(const QByteArray& bytes)
{
    m_hexTextView->setFont(QBFont::fixedPitchFont());
    m_hexTextView->setPlainText(bytes.isEmpty() ? QString() : QBData::hexdump(bytes));
}

// Brings the preview and buttons in line with the selected column without writing to the column.
// It first sets a neutral state with everything enabled, then the branch for the kind of value
// narrows it.
void QBEditRowWindowController::updateSelection()
{
    m_previewTextView->show();
    m_previewImageView->hide();
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column) {
        m_nullButton->setChecked(false);
        m_nullButton->setEnabled(false);
        m_clearButton->setEnabled(false);
        m_exportButton->setEnabled(false);
        m_importButton->setEnabled(false);
        setPreviewText(kSelectRowText, true);
        m_hexTextView->clear();
        return;
    }
    m_nullButton->setChecked(false);
    m_defaultButton->setChecked(false);
    m_nullButton->setEnabled(true);
    m_defaultButton->setEnabled(true);
    m_exportButton->setEnabled(true);
    m_importButton->setEnabled(true);
    m_clearButton->setEnabled(true);
    // Text and hex are emptied up front, because some branches set just one of them or neither. A
    // date, for instance, fills no hex view and would otherwise leave the previous field's dump
    // standing.
    setPreviewText(QString(), false);
    showHex({});

    // An identity without a value shows a read-only placeholder. Once it holds a value, it passes
    // this test and is treated like other columns.
    if (column->isIdentity() && !column->columnCurrentValue().isValid()) {
        setPreviewText(kAutoIncrement, true, QColor(Qt::gray));
        m_nullButton->setEnabled(false);
        m_exportButton->setEnabled(false);
        m_importButton->setEnabled(false);
        return;
    }
    const QVariant value = column->columnCurrentValue();
    if (value.isValid()) {
        // A marker is shown by its checked button above an empty, editable field. Typing there
        // replaces the marker with a string through textDidChange().
        if (isQBDefaultValue(value) || isQBNull(value)) {
            (isQBNull(value) ? m_nullButton : m_defaultButton)->setChecked(true);
            setPreviewText(QString(), false);
            m_exportButton->setEnabled(false);
            m_importButton->setEnabled(true);
        } else if (value.metaType() == QMetaType::fromType<QString>() || QBVariant::isNumber(value)) {
            const QString text = QBVariant::toDisplayString(value);
            setPreviewText(text, false);
            // The dump shows the text's UTF-8 bytes, so "é" appears as the two bytes C3 A9.
            showHex(text.toUtf8());
        } else if (isBytes(value)) {
            const QByteArray bytes = value.toByteArray();
            // Data that Qt can decode as an image is shown as a picture. Otherwise a size such as
            // "12 bytes" appears, read-only so that this description can't be edited into the
            // column as its value.
            const QImage image = QImage::fromData(bytes);
            if (!image.isNull()) {
                m_previewTextView->hide();
                m_previewImageView->setPixmap(QPixmap::fromImage(image).scaled(
                    m_tabView->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
                m_previewImageView->show();
            } else {
                setPreviewText(QStringLiteral("%1 bytes").arg(bytes.size()), true);
            }
            showHex(bytes);
            m_exportButton->setEnabled(true);
            m_importButton->setEnabled(true);
        } else if (isDate(value)) {
            setPreviewText(dateText(value), false);
        }
        return;
    }
    // The default expression is shown but not stored: the column stays unset until the user edits
    // the text. Without a default, the NULL button is checked, matching the list.
    if (hasDefaultExpression(*column)) {
        setPreviewText(column->columnDefaultValue().toString(), false);
    } else {
        m_nullButton->setChecked(true);
        setPreviewText(QString(), false);
    }
}

// Takes over what the user typed, on each change. The value is stored as a string whatever its
// earlier type: a number 17 extended by a 5 becomes the text "175".
void QBEditRowWindowController::textDidChange()
{
    if (m_updatingPreview || m_previewTextView->isReadOnly())
        return;
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column)
        return;
    column->setColumnCurrentValue(m_previewTextView->toPlainText());
    column->setHasBeenModified(true);
    m_nullButton->setChecked(false);
    m_acceptButton->setEnabled(true);
    reloadFieldList();
}

// Handles both directions of the toggle, and each counts as a modification. The editor is brought
// back first, as an image may have been standing in its place.
void QBEditRowWindowController::onNull()
{
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column)
        return;
    m_defaultButton->setChecked(false);
    m_previewTextView->show();
    m_previewImageView->hide();
    column->setHasBeenModified(true);
    m_acceptButton->setEnabled(true);
    if (m_nullButton->isChecked()) {
        column->setColumnCurrentValue(QBNull());
        setPreviewText(QString(), false);
    } else {
        // Releasing the button leaves an empty string and does not bring back the earlier value:
        // "abc" becomes NULL, then "".
        column->setColumnCurrentValue(QString());
        setPreviewText(QString(), false);
        showHex(QByteArray());
    }
    reloadFieldList();
}

void QBEditRowWindowController::onDefault()
{
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column)
        return;
    m_nullButton->setChecked(false);
    m_previewTextView->show();
    m_previewImageView->hide();
    column->setHasBeenModified(true);
    m_acceptButton->setEnabled(true);
    if (m_defaultButton->isChecked()) {
        // Stores a marker, not the text of the default expression, so that valueText() and
        // updateSelection() can tell it from a typed string.
        column->setColumnCurrentValue(QBDefaultValue::defaultValueVariant());
        setPreviewText(QString(), false);
    } else {
        // As with NULL, releasing the button gives an empty string and not the value from before.
        column->setColumnCurrentValue(QString());
        setPreviewText(QString(), false);
        showHex(QByteArray());
    }
    reloadFieldList();
}

void QBEditRowWindowController::onClear()
{
    // Whether Clear should empty the field is not settled: it changes nothing.
}

// Picks the type of an imported value from its content. Bytes that are not valid UTF-8 stay
// binary, text that reads as a number becomes one, and other text stays a string: a lone byte FF
// gives a byte array, "12" a number, "abc" a string.
QVariant QBEditRowWindowController::importedValue(const QByteArray& bytes)
{
    // A stateless decoder reports a sequence cut off at the end as an error. Otherwise it would
    // wait for more input, and binary data with such an ending could pass as text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return bytes;
    // Exact: a fraction becomes a decimal, so no digit of a DECIMAL column is lost.
    return QBVariant::numberFromText(text).value_or(QVariant(text));
}

void QBEditRowWindowController::onImport()
{
    if (!selectedColumn())
        return;
    // The panel answers later, when the window may be gone, so the pointer is tested before use.
    // importFromFile() also looks up the selected column anew.
    const QPointer<QBEditRowWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, QStringList(), [self](const QStringList& paths) {
        if (self && !paths.isEmpty())
            self->importFromFile(paths.first());
    });
}

// nullopt stands for a file that could not be opened, which has then been reported in an alert. An
// empty file is no failure and still yields a value.
std::optional<QVariant> QBEditRowWindowController::importedValueOfFile(const QString& path, QWidget* alertParent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QBAlert alert;
        alert.messageText = QStringLiteral("The file could not be read.");
        alert.informativeText = file.errorString();
        QBDialogProvider::shared().beginAlert(alertParent, alert, nullptr);
        return std::nullopt;
    }
    return importedValue(file.readAll());
}

void QBEditRowWindowController::importFromFile(const QString& path)
{
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column)
        return;
    // An unreadable file leaves the field's value as it was.
    const std::optional<QVariant> value = importedValueOfFile(path, this);
    if (!value)
        return;
    column->setColumnCurrentValue(*value);
    column->setHasBeenModified(true);
    m_acceptButton->setEnabled(true);
    reloadFieldList();
    // reloadFieldList() blocks the list's signals, so the preview, hex view and buttons learn of
    // the new value through this call.
    updateSelection();
}

// Turns a value into the bytes of an export file. Unset and NULL values give the four letters
// NULL. An empty string gives an empty array and thus an empty file, whereas nullopt means that no
// file is written.
std::optional<QByteArray> QBEditRowWindowController::previewData(const QVariant& value)
{
    if (!value.isValid() || isQBNull(value))
        return QByteArrayLiteral("NULL");
    if (isBytes(value))
        return value.toByteArray();
    if (QBVariant::isNumber(value) || value.metaType() == QMetaType::fromType<QString>())
        return QBVariant::toDisplayString(value).toUtf8();
    QBLog(
        QStringLiteral("Dont know what to do with data of class: %1").arg(QString::fromLatin1(value.typeName())));
    return std::nullopt;
}

void QBEditRowWindowController::onExport()
{
    if (!selectedColumn())
        return;
    const QPointer<QBEditRowWindowController> self(this);
    // After a successful export the containing folder is opened, except on the offscreen platform,
    // which has no desktop to show it on.
    m_savePathProvider(this, QStringLiteral("Choose a location to export data."), [self](const QString& path) {
        if (self && !path.isEmpty() && self->exportToFile(path)
            && QGuiApplication::platformName() != QLatin1String("offscreen"))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
}

bool QBEditRowWindowController::exportToFile(const QString& path)
{
    const QBEditRowColumnPtr column = selectedColumn();
    if (!column)
        return false;
    const std::optional<QByteArray> bytes = previewData(column->columnCurrentValue());
    if (!bytes)
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed export
    // leaves an existing file intact. commit() also reports errors of the earlier write, whose own
    // result is therefore not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(*bytes);
    return file.commit();
}

// Without m_performChangesOnApply the sheet just ends with OK, and the edits remain in the
// helper's columns. Otherwise the helper applies them first, and the sheet ends when that
// succeeds.
void QBEditRowWindowController::onAccept()
{
    if (!m_performChangesOnApply) {
        endWithCode(QBModalResponseOK);
        return;
    }
    // The buttons are off while the helper works on another thread. Cancel is among them, as
    // nothing here can stop the running job.
    for (QPushButton* button : {m_cancelButton, m_acceptButton, m_importButton, m_exportButton, m_clearButton, m_nullButton})
        button->setEnabled(false);
    m_previewTextView->setReadOnly(true);
    // Copied so that the background part works on the helper without touching the window; widgets
    // may be used on the main thread only.
    const std::shared_ptr<QBEditRowHelper> helper = m_editRowHelper;
    const QPointer<QObject> self(this);
    QBDispatch::globalQueue()->async([self, helper] {
        QBError error;
        helper->applyChanges(&error);
        fc_executeOnMainThread(self, [self, error] {
            auto* window = static_cast<QBEditRowWindowController*>(self.data());
            if (!error) {
                window->endWithCode(QBModalResponseOK);
                return;
            }
            // After an error the sheet stays open with the edited values still in the columns, so
            // they can be corrected and accepted again.
            QBAlert alert;
            alert.messageText = error.localizedDescription();
            QBDialogProvider::shared().beginAlert(window, alert, nullptr);
            for (QPushButton* button : {window->m_cancelButton, window->m_acceptButton, window->m_importButton,
                                        window->m_exportButton, window->m_clearButton, window->m_nullButton})
                button->setEnabled(true);
            window->m_previewTextView->setReadOnly(false);
        });
    });
}

void QBEditRowWindowController::onCancel()
{
    endWithCode(QBModalResponseCancel);
}

void QBEditRowWindowController::endWithCode(int code)
{
    // Accept and Cancel both end here, so the window's size and split are remembered either way,
    // and before the sheet is closed.
    storeWindowState();
    endSheetWithReturnCode(code);
}

void QBEditRowWindowController::toggleUIEnabled(bool enabled)
{
    for (QPushButton* button : {m_defaultButton, m_nullButton, m_clearButton, m_importButton, m_exportButton, m_acceptButton})
        button->setEnabled(enabled);
    m_columnsTableView->setEnabled(enabled);
    m_tabBar->setEnabled(enabled);
    setPreviewText(enabled ? kSelectRowText : QString(), !enabled);
    // Has to follow setPreviewText(): setReadOnly() in there sets interaction flags of its own,
    // which would make the text selectable again while the window is disabled.
    m_previewTextView->setTextInteractionFlags(enabled ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    m_horizontalResizer->setCursor(enabled ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void QBEditRowWindowController::showLoadingOverlayWithMessage(const QString& message)
{
    const QString text = message.isEmpty() ? QStringLiteral("Loading…") : message;
    // An overlay that is still there is reused with the new text, so there is at most one at a
    // time.
    if (m_loadingOverlay) {
        m_loadingOverlay->show();
        m_loadingOverlayLabel->setText(text);
        m_loadingOverlaySpinner->show();
        return;
    }
    m_loadingOverlay = new QFrame(this);
    m_loadingOverlay->setObjectName(QStringLiteral("loadingOverlay"));
    m_loadingOverlay->setFixedSize(300, 150);
    QColor background = palette().color(QPalette::Base);
    background.setAlphaF(0.9f);
    // The HexArgb form carries the alpha value into the style sheet; the plain color name would
    // drop it and make the overlay opaque.
    m_loadingOverlay->setStyleSheet(
        QStringLiteral("#loadingOverlay { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(background.name(QColor::HexArgb), palette().color(QPalette::Window).name()));
    m_loadingOverlaySpinner = new QProgressBar(m_loadingOverlay);
    // An empty range turns the bar into a busy indicator without a percentage.
    m_loadingOverlaySpinner->setRange(0, 0);
    m_loadingOverlaySpinner->setTextVisible(false);
    m_loadingOverlaySpinner->setFixedSize(120, 12);
    // The bar's top is at 75 - 10 - 6 = 59, so with its height of 12 it is centered on 65, ten
    // above the overlay's middle. It ends at 71, and the label starts 8 below that, at 79.
    m_loadingOverlaySpinner->move((300 - 120) / 2, 75 - 10 - 6);
    m_loadingOverlayLabel = new QLabel(text, m_loadingOverlay);
    QFont font = m_loadingOverlayLabel->font();
    font.setPointSize(13);
    m_loadingOverlayLabel->setFont(font);
    m_loadingOverlayLabel->setAlignment(Qt::AlignCenter);
    m_loadingOverlayLabel->setGeometry(0, 75 - 10 + 6 + 8, 300, m_loadingOverlayLabel->sizeHint().height());
    m_loadingOverlay->move((width() - 300) / 2, (height() - 150) / 2);
    m_loadingOverlay->show();
    m_loadingOverlay->raise();
}

void QBEditRowWindowController::hideLoadingOverlay()
{
    if (!m_loadingOverlay)
        return;
    m_loadingOverlay->hide();
    m_loadingOverlay->deleteLater();
    // deleteLater() destroys the frame and its children once control is back in the event loop.
    // The pointers are reset at once, because resizeEvent() and horizontalRulerDraggedToPoint()
    // take a set m_loadingOverlay to mean that loading is going on.
    m_loadingOverlay = nullptr;
    m_loadingOverlaySpinner = nullptr;
    m_loadingOverlayLabel = nullptr;
}

// Keeps the divider between a fifth and two thirds of the height. With 600 the range is 120 to
// 400, so 50 becomes 120 and 500 becomes 400. The inner std::max keeps the bounds in order, as
// std::clamp requires.
int QBEditRowWindowController::constrainedDividerPosition(int proposed, int splitHeight)
{
    const int minimum = int(std::floor(splitHeight / 5.0));
    const int maximum = int(std::floor(2.0 * splitHeight / 3.0));
    return std::clamp(proposed, minimum, std::max(minimum, maximum));
}

void QBEditRowWindowController::horizontalRulerDraggedToPoint(QBHorizontalResizer*, const QPointF& point)
{
    if (m_loadingOverlay)
        return;
    // The point is read in window coordinates. Mapped into the splitter, its y is the height
    // wanted for the upper pane, before the limits are applied.
    const int y = m_splitView->mapFrom(this, point.toPoint()).y();
    const int position = constrainedDividerPosition(y, m_splitView->height());
    m_splitView->setSizes({position, std::max(0, m_splitView->height() - position)});
}

void QBEditRowWindowController::storeWindowState()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QRect frame = geometry();
    // Writes a form such as "{{100, 80}, {760, 560}}". The pattern in restoreWindowState() expects
    // exactly these braces, commas and spaces, so both must change together.
    defaults.setObject(QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()),
                       kFrameKey);
    const QList<int> sizes = m_splitView->sizes();
    defaults.setObject(double(sizes.isEmpty() ? 0 : sizes.first()), kSplitKey);
}

void QBEditRowWindowController::restoreWindowState()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    static const QRegularExpression pattern(
        QStringLiteral("^\\{\\{(-?\\d+), (-?\\d+)\\}, \\{(\\d+), (\\d+)\\}\\}$"));
    const QRegularExpressionMatch match = pattern.match(defaults.stringForKey(kFrameKey));
    // Just the width and height are applied; the stored position is matched but not used. Text
    // that does not match leaves the size set in buildInterface().
    if (match.hasMatch())
        resize(match.captured(3).toInt(), match.captured(4).toInt());
    // A missing height converts to 0 and is skipped, which leaves the division to the splitter.
    const double top = defaults.objectForKey(kSplitKey).toDouble();
    if (top > 0)
        m_splitView->setSizes({int(top), std::max(0, m_splitView->height() - int(top))});
}

#include "moc_QBEditRowWindowController.cpp"
