#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/ConnectionTransfer/MorrowImportConnectionsViewModel.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowTransferSheet.h>

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

// The Import / Skip chooser of a row: a chip that opens a small menu.
class MORROWHELPERS_EXPORT DecisionChip : public QPushButton {
    Q_OBJECT

public:
    using Binding = std::function<void(MorrowImportDecision)>;
    DecisionChip(MorrowImportDecision decision, Binding setDecision, QWidget* parent = nullptr);
    MorrowImportDecision decision() const { return m_decision; }
    bool showMenu() const { return m_showMenu; }
    QMenu* menu() const { return m_menu; }
    void toggleMenu();
    void choose(MorrowImportDecision decision);

private:
    MorrowImportDecision m_decision;
    Binding m_setDecision;
    QMenu* m_menu;
    bool m_showMenu = false;
};

// The target-group chooser of a row.
class MORROWHELPERS_EXPORT GroupBadgePicker : public QPushButton {
    Q_OBJECT

public:
    using Binding = std::function<void(const MorrowImportConnectionGroupPtr&)>;
    GroupBadgePicker(const MorrowImportConnectionGroupPtr& selection, const QList<MorrowImportConnectionGroupPtr>& groups,
                     Binding setSelection, QWidget* parent = nullptr);
    // "Select group", or the group's name with " (new)" for a group to be created.
    static QString titleFor(const MorrowImportConnectionGroupPtr& group);
    bool showMenu() const { return m_showMenu; }
    QMenu* menu() const { return m_menu; }
    void toggleMenu();
    void choose(const MorrowImportConnectionGroupPtr& group);

private:
    MorrowImportConnectionGroupPtr m_selection;
    QList<MorrowImportConnectionGroupPtr> m_groups;
    Binding m_setSelection;
    QMenu* m_menu;
    bool m_showMenu = false;
};

// One connection that can be imported, bound to the model's item at its position.
class MORROWHELPERS_EXPORT MorrowImportRow : public QWidget {
    Q_OBJECT

public:
    // Asks for a file; the answer is the chosen path, or none when cancelled.
    using LocatePanel = std::function<void(QWidget* parent, const QString& title, const QString& message,
                                           std::function<void(const std::optional<QString>&)> answer)>;

    MorrowImportRow(MorrowImportConnectionsViewModel* model, qsizetype position, QWidget* parent = nullptr);

    // True for an SQLite connection to import whose file is named nowhere or missing.
    static bool hasMissingSQLiteFile(const MorrowConnectionImportItem& item);
    // "Select the file for <name>" when the connection names a path, else empty.
    static QString locateMessage(const MorrowConnectionImportItem& item);
    static void setLocatePanel(LocatePanel panel);
    void locateFile();

    qsizetype position() const { return m_position; }
    DecisionChip* decisionChip() const { return m_chip; }
    GroupBadgePicker* groupPicker() const { return m_picker; }
    QPushButton* locateButton() const { return m_locateButton; }
    QLabel* warningLabel() const { return m_warning; }
    QLabel* nameLabel() const { return m_name; }
    QList<QWidget*> fieldRows() const { return m_fieldRows; }

private:
    QPointer<MorrowImportConnectionsViewModel> m_model;
    qsizetype m_position;
    DecisionChip* m_chip = nullptr;
    GroupBadgePicker* m_picker = nullptr;
    QPushButton* m_locateButton = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_name = nullptr;
    QList<QWidget*> m_fieldRows;
};

// One connection whose type is missing or cannot be imported.
class MORROWHELPERS_EXPORT InvalidConnectionRow : public QWidget {
    Q_OBJECT

public:
    explicit InvalidConnectionRow(const MorrowConnectionImportItem& item, QWidget* parent = nullptr);
    QLabel* typeLabel() const { return m_type; }
    QList<QWidget*> fieldRows() const { return m_fieldRows; }

private:
    QLabel* m_type = nullptr;
    QList<QWidget*> m_fieldRows;
};

// The import review: every connection of the file with its decision and
// target group, unsupported ones apart, a filter, and Import or Cancel.
class MORROWHELPERS_EXPORT MorrowImportConnectionsView : public QWidget {
    Q_OBJECT

public:
    using AcceptHandler = std::function<void(const QList<MorrowImportResultEntry>&)>;
    using CancelHandler = std::function<void()>;

    MorrowImportConnectionsView(MorrowImportConnectionsViewModel* viewModel, AcceptHandler onAccept, CancelHandler onCancel,
                                QWidget* parent = nullptr);

    // Closes the sheet or window hosting the view.
    void setDismiss(std::function<void()> dismiss) { m_dismiss = std::move(dismiss); }

    void onImport();
    void onCancelPressed();
    // Rebuilds the list now instead of at the next turn of the event loop.
    void rebuild();

    MorrowImportConnectionsViewModel* viewModel() const { return m_viewModel; }
    QLineEdit* filterField() const { return m_filter; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* skipAllButton() const { return m_skipAll; }
    QPushButton* importAllButton() const { return m_importAll; }
    QLabel* sectionCountLabel() const { return m_sectionCount; }
    QLabel* invalidHeaderLabel() const { return m_invalidHeader; }
    QLabel* noMatchLabel() const { return m_noMatch; }
    QList<MorrowImportRow*> rows() const { return m_rows; }
    QList<InvalidConnectionRow*> invalidRows() const { return m_invalidRows; }

private:
    void dismiss();

    QPointer<MorrowImportConnectionsViewModel> m_viewModel;
    AcceptHandler m_onAccept;
    CancelHandler m_onCancel;
    std::function<void()> m_dismiss;
    bool m_finished = false;
    QLineEdit* m_filter;
    QPushButton* m_import;
    QPushButton* m_cancel;
    QWidget* m_listContent;
    QVBoxLayout* m_listLayout;
    MorrowDeferredRebuild m_rebuild;
    QPushButton* m_skipAll = nullptr;
    QPushButton* m_importAll = nullptr;
    QLabel* m_sectionCount = nullptr;
    QLabel* m_invalidHeader = nullptr;
    QLabel* m_noMatch = nullptr;
    QList<MorrowImportRow*> m_rows;
    QList<InvalidConnectionRow*> m_invalidRows;
};
