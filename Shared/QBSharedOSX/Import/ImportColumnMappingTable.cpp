/*
 * Shows each column mapping of an import as a row of live widgets and writes the user's edits
 * straight into the mapping and, for a new table, into the column to be created. refresh() is the
 * way in: it rebuilds the rows only when the mappings, the mode or the target names differ from
 * the m_shown copies, then lets updateRow() fill each row. The edit handlers change the data and
 * raise the model's mapping version, leaving the redraw to the next refresh(). The row number ties
 * everything together: the widgets, the shown mappings and the new table's columns are read by the
 * same index.
 */
#include "ImportColumnMappingTable.h"

#include "Import/ImportColumnMappingViewModel.h"

#include <MorrowHelpers/Controls/ImportSource/ConfigureImportFieldSourceView.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Keeps the alpha; without it a translucent placeholder colour would turn opaque in the label's
// rich text.
QString colorName(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

// Closes itself when clicked outside, and tells the table.
class SourcePopover : public QFrame {
public:
    SourcePopover(QWidget* parent, std::function<void()> onClose)
        : QFrame(parent, Qt::Popup)
        , m_onClose(std::move(onClose))
    {
        setFrameShape(QFrame::StyledPanel);
        // Closing also deletes the popover and the editor inside it, so the pointer must not be
        // used afterwards.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The callback is taken out of the member before it is called, so it runs once even if
        // another close event follows.
        if (m_onClose)
            std::exchange(m_onClose, nullptr)();
        QFrame::closeEvent(event);
    }

private:
    std::function<void()> m_onClose;
};

// The layout moves the child under the holder, and equal stretches on both sides keep it in the
// middle of the cell.
QWidget* centered(QWidget* child, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(child);
    layout->addStretch(1);
    return holder;
}

QIcon keyIcon(const QColor& color)
{
    QPixmap pixmap(28, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 7, 13, 13));
    painter.drawRect(QRectF(12, 12, 14, 4));
    painter.drawRect(QRectF(20, 16, 3, 5));
    painter.drawRect(QRectF(24, 16, 2, 4));
    painter.setBrush(Qt::transparent);
    // Clear mode wipes to transparent whatever the brush colour, which punches the hole in the
    // key's round end. Both circles are centred on (8.5, 13.5): 2 + 13/2 and 6 + 5/2 across, 7 +
    // 13/2 and 11 + 5/2 down.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRectF(6, 11, 5, 5));
    return QIcon(pixmap);
}

QIcon gearIcon(const QColor& color)
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With the origin in the middle of the 22-pixel square, one rectangle above the centre serves
    // as every tooth, turned by 45 degrees each time; eight turns make 360. A tooth reaches from
    // 9.5 to 4.5 units out, so the disc of radius 6.5 overlaps its inner 2 units and leaves no
    // gap.
    painter.translate(11, 11);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int tooth = 0; tooth < 8; ++tooth) {
        painter.drawRoundedRect(QRectF(-1.8, -9.5, 3.6, 5), 1, 1);
        painter.rotate(45);
    }
    painter.drawEllipse(QPointF(0, 0), 6.5, 6.5);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(QPointF(0, 0), 2.8, 2.8);
    return QIcon(pixmap);
}

} // namespace

// What updateRow() needs to change a row in place. The struct does not own the widgets, which
// belong to the table's cells. The mode decides which pointers are set: target only for an
// existing table, name and type only for a new one, so these three must be tested before use.
struct ImportColumnMappingTable::RowWidgets {
    QLabel* source = nullptr;
    // The source's whole text and colours, elided again whenever the label's width changes.
    QString sourcePrefix;
    QString sourceText;
    QColor sourcePrefixColor;
    QColor sourceFieldColor;
    QToolButton* gear = nullptr;
    QComboBox* target = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* type = nullptr;
    QLabel* typeLabel = nullptr;
    QCheckBox* allowsNull = nullptr;
    QWidget* allowsNullHolder = nullptr;
    QCheckBox* primaryKey = nullptr;
    QWidget* primaryKeyHolder = nullptr;
    QLabel* keyIcon = nullptr;
};

ImportColumnMappingTable::ImportColumnMappingTable(ImportColumnMappingViewModel* model, QWidget* parent)
    : QTableWidget(parent)
    , m_model(model)
{
    setColumnCount(5);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setShowGrid(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 16);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Minimum and preferred widths; the first three share what is left.
    const int minimum[] = {150, 120, 100, 70, 40};
    const int preferred[] = {220, 200, 180, 80, 50};
    horizontalHeader()->setMinimumSectionSize(40);
    for (int column = 0; column < 5; ++column)
        setColumnWidth(column, std::max(minimum[column], preferred[column]));
    horizontalHeader()->setSectionResizeMode(sourceColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(targetColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(typeColumn, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(allowsNullColumn, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(primaryKeyColumn, QHeaderView::Fixed);
    // This makes 500: the minimum widths of the three stretched columns plus the full 80 and 50 of
    // the fixed ones, which do not shrink.
    setMinimumWidth(150 + 120 + 100 + 80 + 50);

    // Qt's selection leads and m_selectedRowID follows it. All rows are updated, because the row
    // that lost the selection must also give up its white text.
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
        const QModelIndexList selected = selectionModel()->selectedRows();
        m_selectedRowID = selected.isEmpty() ? std::nullopt : std::optional<qsizetype>(selected.first().row());
        for (int row = 0; row < m_rows.size(); ++row)
            updateRow(row);
    });
    refresh();
}

ImportColumnMappingTable::~ImportColumnMappingTable()
{
    qDeleteAll(m_rows);
}

// Works through the table's selection and leaves m_selectedRowID to the selection handler. An id
// past the last row clears the selection, just as no id does.
void ImportColumnMappingTable::setSelectedRowID(std::optional<qsizetype> id)
{
    if (id && *id < rowCount())
        selectRow(int(*id));
    else
        clearSelection();
}

// Pairs mapping row n with column n of the table to be created, so both lists must keep the same
// order. The result is null when there is no such table or it is too short: with 3 columns, id 2
// finds the last one and id 3 gives null.
QBImportTableColumnModelPtr ImportColumnMappingTable::creationColumn(qsizetype id) const
{
    const QBImportTableModelPtr& table = m_model->creationTable();
    if (!table || table->columns().size() <= id)
        return nullptr;
    return table->columns().at(id);
}

void ImportColumnMappingTable::refresh()
{
    const bool newTable = m_model->isNewTableSelected();
    setHorizontalHeaderLabels({tr("Import source"), newTable ? tr("New column name") : tr("Target column"),
                               newTable ? tr("New column type") : tr("Target column type"), tr("Allows null"),
                               tr("PK")});
    const QStringList targets = m_model->targetColumnNames();
    // A rebuild replaces the widgets and loses focus and cursor with them, so other changes are
    // shown by updateRow() in the widgets already there.
    if (m_shownMappings != m_model->columnMappings() || m_shownNewTableMode != newTable || m_shownTargetNames != targets)
        rebuildRows();
    for (int row = 0; row < m_rows.size(); ++row)
        updateRow(row);
}

void ImportColumnMappingTable::rebuildRows()
{
    // The popover edits one row's mapping and hangs from that row's gear, so it closes before the
    // rows go.
    setPopoverRowID(std::nullopt);
    qDeleteAll(m_rows);
    // Emptied before clearContents(), which can drop the selection: the selection handler walks
    // m_rows and would otherwise reach freed structs.
    m_rows.clear();
    m_shownMappings = m_model->columnMappings();
    m_shownNewTableMode = m_model->isNewTableSelected();
    m_shownTargetNames = m_model->targetColumnNames();
    clearContents();
    setRowCount(int(m_shownMappings.size()));
    const QColor secondary = palette().color(QPalette::PlaceholderText);

    for (int row = 0; row < m_shownMappings.size(); ++row) {
        // The handlers below capture this mapping and the row number by value. They stay matched
        // because a changed list makes refresh() build new rows with new handlers.
        const QBImportColumnMappingPtr mapping = m_shownMappings.at(row);
        auto* widgets = new RowWidgets;
        m_rows.append(widgets);

        auto* sourceCell = new QWidget(this);
        auto* sourceLayout = new QHBoxLayout(sourceCell);
        sourceLayout->setContentsMargins(6, 0, 4, 0);
        sourceLayout->setSpacing(4);
        widgets->source = new QLabel(sourceCell);
        widgets->source->setTextFormat(Qt::RichText);
        // The label takes whatever width the layout gives it, so a new text set by showSource()
        // does not ask for another width.
        widgets->source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        widgets->source->installEventFilter(this);
        sourceLayout->addWidget(widgets->source, 1);
        widgets->gear = new QToolButton(sourceCell);
        widgets->gear->setAutoRaise(true);
        widgets->gear->setIcon(gearIcon(secondary));
        widgets->gear->setIconSize(QSize(14, 14));
        widgets->gear->setToolTip(tr("Configure source value"));
        sourceLayout->addWidget(widgets->gear);
        setCellWidget(row, sourceColumn, sourceCell);
        connect(widgets->gear, &QToolButton::clicked, this, [this, row] { setPopoverRowID(row); });

        if (!m_shownNewTableMode) {
            widgets->target = new QComboBox(this);
            // The skip entry takes index 0 and shifts the names by one: picking index 3 maps to
            // m_shownTargetNames.at(2), and index 0 sets no target.
            widgets->target->addItem(ImportColumnMappingViewModel::skipEntry);
            widgets->target->addItems(m_shownTargetNames);
            setCellWidget(row, targetColumn, widgets->target);
            connect(widgets->target, &QComboBox::activated, this, [this, mapping](int index) {
                m_model->setMappingTarget(mapping, index <= 0 ? std::nullopt
                                                              : std::optional<QString>(m_shownTargetNames.at(index - 1)));
            });
        } else {
            widgets->name = new QLineEdit(this);
            setCellWidget(row, targetColumn, widgets->name);
            // textEdited comes from typing but not from setText(), so filling the field in
            // updateRow() is not taken for an edit.
            connect(widgets->name, &QLineEdit::textEdited, this, [this, mapping, row](const QString& text) {
                if (const auto column = creationColumn(row))
                    column->setName(text);
                mapping->setMappedColumnName(text);
                m_model->raiseMappingVersion();
            });
        }

        auto* typeCell = new QWidget(this);
        auto* typeLayout = new QHBoxLayout(typeCell);
        typeLayout->setContentsMargins(0, 0, 0, 0);
        widgets->typeLabel = new QLabel(typeCell);
        widgets->typeLabel->setContentsMargins(6, 0, 6, 0);
        typeLayout->addWidget(widgets->typeLabel);
        if (m_shownNewTableMode) {
            widgets->type = new QLineEdit(typeCell);
            typeLayout->addWidget(widgets->type);
            // The text goes to three places: the new column's type, the inferred type that
            // updateRow() falls back on without a column, and the mapped type that the label
            // shows.
            connect(widgets->type, &QLineEdit::textEdited, this, [this, mapping, row](const QString& text) {
                if (const auto column = creationColumn(row))
                    column->setDataTypeDisplay(text);
                mapping->setInferredType(text);
                mapping->setMappedColumnType(text);
                m_model->raiseMappingVersion();
            });
        }
        setCellWidget(row, typeColumn, typeCell);

        widgets->allowsNull = new QCheckBox(this);
        widgets->allowsNullHolder = centered(widgets->allowsNull, this);
        setCellWidget(row, allowsNullColumn, widgets->allowsNullHolder);
        connect(widgets->allowsNull, &QCheckBox::clicked, this, [this, mapping](bool checked) {
            mapping->setAllowsNull(checked);
            if (const QBImportTableModelPtr& table = m_model->creationTable()) {
                const QString field = mapping->source() ? mapping->source()->targetField().value_or(QString()) : QString();
                for (const auto& column : table->columns()) {
                    if (column->name() == field) {
                        column->setAllowsNulls(checked);
                        break;
                    }
                }
            }
            m_model->raiseMappingVersion();
        });

        auto* keyCell = new QWidget(this);
        auto* keyLayout = new QHBoxLayout(keyCell);
        keyLayout->setContentsMargins(0, 0, 0, 0);
        keyLayout->addStretch(1);
        widgets->primaryKey = new QCheckBox(keyCell);
        keyLayout->addWidget(widgets->primaryKey);
        widgets->keyIcon = new QLabel(keyCell);
        widgets->keyIcon->setPixmap(keyIcon(secondary).pixmap(QSize(14, 14)));
        widgets->keyIcon->setToolTip(tr("Primary key column"));
        keyLayout->addWidget(widgets->keyIcon);
        keyLayout->addStretch(1);
        widgets->primaryKeyHolder = keyCell;
        setCellWidget(row, primaryKeyColumn, keyCell);
        connect(widgets->primaryKey, &QCheckBox::clicked, this, [this, mapping, row](bool checked) {
            mapping->setIsPrimaryKey(checked);
            if (const auto column = creationColumn(row)) {
                column->setIsPrimaryKey(checked);
                // A primary key cannot hold nulls, so ticking it clears the null setting in both
                // the column and the mapping. Unticking does not bring the earlier setting back.
                if (checked) {
                    column->setAllowsNulls(false);
                    mapping->setAllowsNull(false);
                }
            }
            m_model->raiseMappingVersion();
        });
    }
}

void ImportColumnMappingTable::updateRow(int row)
{
    if (row >= m_rows.size() || row >= m_shownMappings.size())
        return;
    RowWidgets* widgets = m_rows.at(row);
    const QBImportColumnMappingPtr& mapping = m_shownMappings.at(row);
    const bool selected = m_selectedRowID && *m_selectedRowID == row;
    const bool skipped = mapping->isSkipped();
    const QPalette pal = palette();
    const QColor primary = pal.color(QPalette::Text);
    const QColor secondary = pal.color(QPalette::PlaceholderText);
    // On a dark base the highlight colour is made lighter so that it stands out; a factor of 100
    // leaves it as it is.
    const QColor accent = pal.color(QPalette::Highlight).lighter(pal.color(QPalette::Base).lightness() < 128 ? 130 : 100);

    const ImportColumnMappingViewModel::SourceDisplay display = m_model->sourceDisplay(mapping);
    widgets->sourcePrefixColor = selected ? QColor(Qt::white) : secondary;
    widgets->sourceFieldColor = selected ? QColor(Qt::white) : display.isExpression ? accent : primary;
    widgets->sourcePrefix = display.prefix;
    widgets->sourceText = display.prefix + display.fieldName;
    showSource(*widgets);

    const QBImportTableColumnModelPtr column = m_shownNewTableMode ? creationColumn(row) : nullptr;
    if (widgets->target) {
        const QSignalBlocker blocker(widgets->target);
        const QString name = mapping->mappedColumnName().value_or(ImportColumnMappingViewModel::skipEntry);
        // A name that is not among the entries gives -1 and shows the skip entry, while the
        // mapping keeps its own value.
        const int index = widgets->target->findText(name);
        widgets->target->setCurrentIndex(index < 0 ? 0 : index);
    }
    // A field with the focus is being typed in, and setting its text would move the cursor. It
    // catches up at a later update, once the focus has left.
    if (widgets->name && !widgets->name->hasFocus()) {
        QString name;
        if (column)
            name = column->name();
        else if (mapping->source() && mapping->source()->targetField())
            name = *mapping->source()->targetField();
        widgets->name->setText(name);
    }

    // Only a column that will be created has a type to edit. Otherwise the label takes the field's
    // place, with the skip entry for a skipped row and the mapped type for the rest.
    const bool typeEditable = m_shownNewTableMode && !skipped;
    if (widgets->type) {
        widgets->type->setVisible(typeEditable);
        if (typeEditable && !widgets->type->hasFocus())
            widgets->type->setText(column ? column->dataTypeDisplay() : mapping->inferredType());
    }
    widgets->typeLabel->setVisible(!typeEditable);
    QPalette labelPalette = widgets->typeLabel->palette();
    labelPalette.setColor(QPalette::WindowText, skipped ? secondary : primary);
    widgets->typeLabel->setPalette(labelPalette);
    widgets->typeLabel->setText(skipped ? ImportColumnMappingViewModel::skipEntry : mapping->mappedColumnType().value_or(QString()));

    widgets->allowsNull->setVisible(!skipped);
    widgets->allowsNull->setChecked(mapping->allowsNull());
    widgets->allowsNull->setEnabled(!m_model->isExistingTableSelected());

    // A new table gets the tick box, an existing one only the key picture, and a skipped row
    // neither.
    widgets->primaryKey->setVisible(!skipped && m_shownNewTableMode);
    widgets->primaryKey->setChecked(mapping->isPrimaryKey());
    widgets->keyIcon->setVisible(!skipped && !m_shownNewTableMode && mapping->isPrimaryKey());
}

void ImportColumnMappingTable::showSource(const RowWidgets& widgets)
{
    QLabel* label = widgets.source;
    // The plain text is elided first and coloured afterwards, since cutting the HTML could cut
    // through a tag. The floor of 20 pixels covers a label that has no useful width yet.
    const QString elided =
        label->fontMetrics().elidedText(widgets.sourceText, Qt::ElideRight, std::max(20, label->contentsRect().width()));
    // The cut may fall inside the prefix: if the prefix has 8 characters and 5 are left after
    // eliding, all 5 take the prefix colour and the field part is empty.
    const qsizetype prefixLength = std::min(widgets.sourcePrefix.size(), elided.size());
    // Escaping makes a < in a name show as text. All four values go into one arg() call, so a %1
    // inside a name is not taken for a placeholder.
    label->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                       .arg(colorName(widgets.sourcePrefixColor), elided.left(prefixLength).toHtmlEscaped(),
                            colorName(widgets.sourceFieldColor), elided.mid(prefixLength).toHtmlEscaped()));
    label->setToolTip(widgets.sourceText);
}

bool ImportColumnMappingTable::eventFilter(QObject* watched, QEvent* event)
{
    // A row's label gets its width only once the table lays its cells out.
    if (event->type() == QEvent::Resize) {
        for (const RowWidgets* widgets : std::as_const(m_rows)) {
            if (widgets->source == watched) {
                showSource(*widgets);
                break;
            }
        }
    }
    return QTableWidget::eventFilter(watched, event);
}

void ImportColumnMappingTable::setPopoverRowID(std::optional<qsizetype> id)
{
    // The old popover closes before the new id is stored. Its callback resets m_popoverRowID while
    // that still holds its own row, so in the other order reopening the same row would lose the
    // new id at once.
    if (m_popover) {
        QWidget* old = m_popover;
        m_popover = nullptr;
        old->close();
    }
    m_popoverRowID = id;
    if (!id || *id >= m_rows.size() || *id >= m_shownMappings.size())
        return;
    const qsizetype row = *id;
    const QBImportColumnMappingPtr mapping = m_shownMappings.at(row);
    auto* popover = new SourcePopover(this, [this, row] {
        if (m_popoverRowID == row)
            m_popoverRowID.reset();
    });
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(12, 12, 12, 12);
    QPointer<ImportColumnMappingViewModel> model(m_model);
    auto* editor = new ConfigureImportFieldSourceView(
        m_model->importSourceTitle(), m_model->possibleDataFieldNames(), m_model->dataRows(), mapping,
        [model, mapping](const QBImportColumnMappingPtr& updated) {
            // When the editor hands back another object, only its source is taken over and the
            // row's other settings stay.
            if (updated != mapping)
                mapping->setSource(updated->source());
            // Queued so that the version rises after the editor's callback has returned; a rebuild
            // in answer to it would close the popover the editor sits in. The model may be gone by
            // then, hence the guarded pointer.
            QMetaObject::invokeMethod(
                qApp, [model] {
                    if (model)
                        model->raiseMappingVersion();
                },
                Qt::QueuedConnection);
        },
        popover);
    layout->addWidget(editor);
    m_popover = popover;
    popover->adjustSize();
    QToolButton* anchor = m_rows.at(row)->gear;
    // Opens just below the gear, its left edge 30 pixels left of the button's centre: for a button
    // 20 wide, x is 10 - 30 = -20 from the button's own edge. A popup is a window of its own, so
    // the point is turned into screen coordinates.
    popover->move(anchor->mapToGlobal(QPoint(anchor->width() / 2 - 30, anchor->height())));
    popover->show();
}

// These accessors give null for a row past the end. targetMenu() is also null for a new table, and
// nameField() and typeField() for an existing one, as those widgets are not built then.
QLabel* ImportColumnMappingTable::sourceLabel(int row) const { return row < m_rows.size() ? m_rows.at(row)->source : nullptr; }
QToolButton* ImportColumnMappingTable::sourceButton(int row) const { return row < m_rows.size() ? m_rows.at(row)->gear : nullptr; }
QComboBox* ImportColumnMappingTable::targetMenu(int row) const { return row < m_rows.size() ? m_rows.at(row)->target : nullptr; }
QLineEdit* ImportColumnMappingTable::nameField(int row) const { return row < m_rows.size() ? m_rows.at(row)->name : nullptr; }
QLineEdit* ImportColumnMappingTable::typeField(int row) const { return row < m_rows.size() ? m_rows.at(row)->type : nullptr; }
QLabel* ImportColumnMappingTable::typeLabel(int row) const { return row < m_rows.size() ? m_rows.at(row)->typeLabel : nullptr; }
QCheckBox* ImportColumnMappingTable::allowsNullBox(int row) const { return row < m_rows.size() ? m_rows.at(row)->allowsNull : nullptr; }
QCheckBox* ImportColumnMappingTable::primaryKeyBox(int row) const { return row < m_rows.size() ? m_rows.at(row)->primaryKey : nullptr; }
QLabel* ImportColumnMappingTable::primaryKeyIcon(int row) const { return row < m_rows.size() ? m_rows.at(row)->keyIcon : nullptr; }

#include "moc_ImportColumnMappingTable.cpp"
