#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tabs/TabViewController.h>

class QPlainTextEdit;

// The tab of an SQL script while no query tab is registered: the script's
// text in a plain editor, nothing to run.
class QBSHARED_EXPORT QBScriptTabViewController : public TabViewController {
    Q_OBJECT

public:
    explicit QBScriptTabViewController(QWidget* parent = nullptr);
    ~QBScriptTabViewController() override;

    QString currentQuery() const override;
    void setQueryText(const QString& text) override;
    void focusQuery() override;
    QPlainTextEdit* textView() const { return m_textView; }
    QPlainTextEdit* queryEditor() const override { return m_textView; }

private:
    QPlainTextEdit* m_textView;
};
