#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class QBTextView;
class QBTextViewCompletionDelegateHelper;
class QLabel;
class QPushButton;
class SQLHighlighter;

// The sheet in which the user writes the default query of one database
// object, with the full SQL editor. Accept stores the text (an empty text
// removes it); Cancel leaves everything as it was. Main thread only.
class QBSHARED_EXPORT QBSetDefaultQueryWindowController : public QBWindowController {
    Q_OBJECT

public:
    QBSetDefaultQueryWindowController(const QStringList& objectPath, const std::shared_ptr<MorrowDBC>& dbc,
                                      QWidget* parent = nullptr);
    ~QBSetDefaultQueryWindowController() override;

    void windowDidLoad();
    void onAccept();
    void onCancel();

    QBTextView* editor() const { return m_editor; }
    QLabel* objectPathLabel() const { return m_objectPathLabel; }
    QPushButton* acceptButton() const { return m_acceptButton; }

private:
    QStringList m_objectPath;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<QBTextViewCompletionDelegateHelper> m_completionHelper;
    std::shared_ptr<SQLHighlighter> m_highlighter;
    QBTextView* m_editor = nullptr;
    QLabel* m_objectPathLabel = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_loaded = false;
};
