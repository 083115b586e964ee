#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerColumnPage.h>
#include <MorrowPostgresMacOS/Designer/PostgresIdentityEditorViewController.h>

#include <QList>
#include <QStringList>

#include <memory>

class PostgresColumnModel;
class PostgresTableDesignerDelegate;

// The designer's column grid: one row per column, edited in place or in the
// comment and identity popovers. Each change becomes one ALTER action of the
// row's loaded model, handed to the designer delegate; nothing runs here.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableColumnDesignerViewController : public MorrowDesignerColumnPage {
    Q_OBJECT

public:
    explicit PostgresTableColumnDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableColumnDesignerViewController() override;

    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // Loads the columns on a worker.
    void initialize();
    // The rows' loaded models (added ones are their own), in grid order.
    const QList<std::shared_ptr<PostgresColumnModel>>& columns() const { return m_columns; }

    // The grid's questions and answers, by row and column identifier.
    int numberOfColumnRows() const override;
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const override;
    void setObjectValue(int row, const QString& identifier, const QVariant& value) override;
    bool isCellEnabled(int row, const QString& identifier) const override;
    bool shouldEditCell(int row, const QString& identifier) const override;
    QStringList cellChoices(int row, const QString& identifier) const override;

    void addNewColumn();
    void handleDeleteColumn();
    // Icon clicks of the comment and identity cells; -1 means no clicked cell (a beep).
    void onEditComment(int row, int column);
    void onEditIdentity(int row, int column);

    PostgresIdentityEditorViewController* identityEditorViewController() const
    {
        return qobject_cast<PostgresIdentityEditorViewController*>(popoverEditor());
    }

protected:
    void loadView() override;

private:
    std::shared_ptr<PostgresColumnModel> editCopy(int row) const;
    std::shared_ptr<PostgresColumnModel> shown(int row) const;
    void recordAlter(const std::shared_ptr<PostgresColumnModel>& base);
    void updateSegments();

    QList<std::shared_ptr<PostgresColumnModel>> m_columns;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
};
