#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class PostgresTableDesignerDelegate;
class QBError;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TableDesignerDelegate;

// The designer's Comment tab: the table's comment, loaded on a worker and
// then edited; every edit hands the whole text to the designer delegate.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableCommentViewController : public QBViewController {
    Q_OBJECT

public:
    explicit PostgresTableCommentViewController(QWidget* parent = nullptr);
    ~PostgresTableCommentViewController() override;

    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    void initialize();
    // Blocks; off the main thread. The comment, empty for none; nothing when
    // the load failed (the error tells why).
    static std::optional<QString> loadComment(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath,
                                              QBError* error);
    bool hasLoadedComment() const { return m_hasLoadedComment; }
    void textDidChange();

    QPlainTextEdit* commentTextField() const { return m_commentTextField; }
    QLabel* commentLabel() const { return m_commentLabel; }
    // Shows why the comment could not be loaded; hidden otherwise.
    QLabel* errorLabel() const { return m_errorLabel; }

protected:
    void loadView() override;

private:
    QPlainTextEdit* m_commentTextField = nullptr;
    QLabel* m_commentLabel = nullptr;
    QLabel* m_errorLabel = nullptr;
    QProgressBar* m_loadingProgressIndicator = nullptr;
    bool m_hasLoadedComment = false;
    bool m_settingText = false;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_tablePath;
    TableDesignerDelegate* m_delegate = nullptr;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
};
