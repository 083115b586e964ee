#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerColumnPage.h>

#include <QList>
#include <QStringList>

#include <memory>

class SnowflakeColumnModel;
class SnowflakeTableDesignerDelegate;

// The Snowflake designer's column grid: one row per column in table order,
// edited in place. Each edit of a row becomes one ALTER action of its
// loaded model (the edit goes to the model's copy) for the designer
// delegate. Columns cannot be moved: Snowflake has no statement for it.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableColumnDesignerViewController : public MorrowDesignerColumnPage {
    Q_OBJECT

public:
    enum Segment { AddSegment = 0, DeleteSegment = 1, RefreshSegment = 2 };

    explicit SnowflakeTableColumnDesignerViewController(QWidget* parent = nullptr);
    ~SnowflakeTableColumnDesignerViewController() override;

    void setDesignerDelegate(SnowflakeTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // Loads the columns on a worker.
    void initialize();
    const QList<std::shared_ptr<SnowflakeColumnModel>>& columns() const { return m_columns; }

    int numberOfColumnRows() const override;
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const override;
    void setObjectValue(int row, const QString& identifier, const QVariant& value) override;
    bool isCellEnabled(int row, const QString& identifier) const override;
    bool shouldEditCell(int row, const QString& identifier) const override;
    QStringList cellChoices(int row, const QString& identifier) const override;

    void onColumnSegmentedControl(int segment);
    void addNewColumn();
    void handleDeleteColumn();
    // A dragged row dropped above the target: refused with an alert.
    void moveRow(int source, int target);

    // "DateTime(6)" -> "datetime" (and date, datetimeoffset, smalldatetime,
    // ntext, text); other texts unchanged.
    static QString dispayForColumnDataType(const QString& type);

protected:
    void loadView() override;

private:
    std::shared_ptr<SnowflakeColumnModel> shown(int row) const;
    void updateSegments();
    void recordAction(const std::shared_ptr<SnowflakeColumnModel>& column, bool drop);

    QList<std::shared_ptr<SnowflakeColumnModel>> m_columns;
    SnowflakeTableDesignerDelegate* m_designerDelegate = nullptr;
};
