#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Grid/QBSpreadSheetTable.h>

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QBCopyPasteTableView;
class QBProgressWindowController;

// Where a copy takes its values: the grid controller.
class QBSHARED_EXPORT QBCopyPasteTableViewDelegate {
public:
    virtual ~QBCopyPasteTableViewDelegate();
    // The cell's raw value; invalid for NULL or a row past the end.
    virtual QVariant tableViewRawValueForTableColumn(QBCopyPasteTableView* table, const QString& columnIdentifier,
                                                     quint64 row);
    virtual QVariant tableViewRawValueForTableColumnIndex(QBCopyPasteTableView* table, qint64 column, quint64 row) = 0;
    // The cell as an SQL literal; nothing for NULL.
    virtual std::optional<QString> tableViewCopyAsInsertValueForTableColumnIndex(QBCopyPasteTableView* table,
                                                                                 qint64 column, quint64 row) = 0;
    virtual QString tableViewCopyAsBatchInsert(QBCopyPasteTableView* table) = 0;
};

// The spreadsheet table that copies its selected cells (all cells when none
// is selected) as delimited text, a monospace or markdown table, or INSERT
// statements. There is no paste.
class QBSHARED_EXPORT QBCopyPasteTableView : public QBSpreadSheetTable {
    Q_OBJECT

public:
    // More cells than this copy in the background behind a progress sheet.
    static constexpr quint64 mainThreadCopyLimit = 999999;

    using RawValueBlock = std::function<QVariant(qint64 row, qint64 column)>;
    using InsertValueBlock = std::function<std::optional<QString>(qint64 row, qint64 column)>;
    // (percent done, label or none)
    using ProgressBlock = std::function<void(double percent, const std::optional<QString>& label)>;

    explicit QBCopyPasteTableView(QWidget* parent = nullptr);
    ~QBCopyPasteTableView() override;

    QBCopyPasteTableViewDelegate* tableCopyPasteDelegate() const { return m_copyDelegate; }
    void setTableCopyPasteDelegate(QBCopyPasteTableViewDelegate* d) { m_copyDelegate = d; }

    void copy();
    void copySecondary();
    void copySelectionWithHeaders(bool headers, QChar separator, QChar qualifier, bool allowBackground);
    bool copySelectionWithHeaders(bool headers, QChar separator, QChar qualifier, const QStringList& columnNames,
                                  const ProgressBlock& progressBlock);
    void copyFormattedTextWithHeaders(bool headers, bool markdown, const ProgressBlock& progressBlock = nullptr);
    void copySelectionAsSQLInserts(const QString& tableName, bool batch, const ProgressBlock& progressBlock,
                                   const std::function<QString(const QString&)>& escapeNameBlock);
    // Abandons an in-place edit.
    void cancelOperation();

    // The header titles of every column, in column order.
    QStringList columnTitles() const;
    // Set while a background copy runs: the rows must not change meanwhile.
    bool isCopyingInBackground() const { return m_backgroundCopies > 0; }
    QBProgressWindowController* copyProgressSheet() const { return m_progress; }

    // The texts, without the clipboard. cells in selection order.
    // Delimited text streams through a private temporary file; nothing when it
    // fails. It asks for each cell's value once, in the order of the cells.
    static std::optional<QString> delimitedText(const QList<QBRowAndCol>& cells, const RawValueBlock& value,
                                                const QStringList& titles, bool headers, QChar separator,
                                                QChar qualifier, bool quote, const ProgressBlock& progressBlock);
    static QString formattedText(const QList<QBRowAndCol>& cells, const InsertValueBlock& value,
                                 const QStringList& titles, bool headers, bool markdown);
    static QString insertStatements(const QList<QBRowAndCol>& cells, const InsertValueBlock& value,
                                    const QStringList& titles, const QString& tableName,
                                    const std::function<QString(const QString&)>& escapeNameBlock);
    // A field under the writer's rules: enclosed when it holds a line break,
    // the separator or the qualifier, inner qualifiers doubled.
    static QString csvField(const QString& text, QChar separator, QChar qualifier, bool quote);
    // The text form of a copied value.
    static QString valueText(const QVariant& value);
    static QString rtfForMonospaceText(const QString& text);
    static QString htmlForMonospaceText(const QString& text);

Q_SIGNALS:
    // A copy put its text on the clipboard (possibly after a background run).
    void copiedToClipboard();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static void setClipboardText(const std::optional<QString>& text);

    QBCopyPasteTableViewDelegate* m_copyDelegate = nullptr;
    QBProgressWindowController* m_progress = nullptr;
    int m_backgroundCopies = 0;
};
