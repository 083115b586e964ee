/*
 * Declares the export selection in layers: plain value types for the offer, a model that holds the
 * selection and emits changed(), a widget that draws the model, and a manager that shows the
 * widget in a window. The view reaches the model through a QPointer and reports back through two
 * handlers given at construction. The offer is fixed when the model is built; selection, filter
 * text and collapsed sections change later.
 */
#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/ConnectionTransfer/MorrowTransferSheet.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowTransferWindowManager.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// One saved connection offered for export.
class MORROWHELPERS_EXPORT MorrowExportConnectionItem {
public:
    MorrowExportConnectionItem(const QString& connectionId, const QString& displayName, const QString& dbType,
                               const QString& detailLine);
    QString connectionId() const { return m_connectionId; }
    QString displayName() const { return m_displayName; }
    QString dbType() const { return m_dbType; }
    QString detailLine() const { return m_detailLine; }
    QString id() const { return m_connectionId; }
    // The image name of the row: the type table's, "DatabaseTree-Server-<type>" otherwise.
    QString typeIconName() const;

private:
    QString m_connectionId;
    QString m_displayName;
    QString m_dbType;
    QString m_detailLine;
};

// One connection group of the offer, or "__ungrouped__".
class MORROWHELPERS_EXPORT MorrowExportConnectionSection {
public:
    MorrowExportConnectionSection(const QString& sectionId, const QString& title, const QList<MorrowExportConnectionItem>& items);
    QString sectionId() const { return m_sectionId; }
    QString title() const { return m_title; }
    // The reference lives as long as the section; copy the section to keep the items longer.
    const QList<MorrowExportConnectionItem>& items() const { return m_items; }
    QString id() const { return m_sectionId; }

private:
    QString m_sectionId;
    QString m_title;
    QList<MorrowExportConnectionItem> m_items;
};

// The selection of one export: chosen connection ids (a selection survives
// filtering), the filter text and the collapsed sections.
class MORROWHELPERS_EXPORT MorrowExportConnectionsViewModel : public QObject {
    Q_OBJECT

public:
    explicit MorrowExportConnectionsViewModel(const QList<MorrowExportConnectionSection>& sections, QObject* parent = nullptr);

    const QList<MorrowExportConnectionSection>& sections() const { return m_sections; }
    // A live reference to the set: toggling changes it under the caller, so don't toggle while
    // iterating over it.
    const QSet<QString>& selectedIds() const { return m_selectedIds; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    const QSet<QString>& collapsedSectionIds() const { return m_collapsedSectionIds; }

    QList<MorrowExportConnectionSection> filteredSections() const;
    qsizetype totalCount() const;
    bool isSectionCollapsed(const MorrowExportConnectionSection& section) const;
    void setSectionExpanded(bool expanded, const MorrowExportConnectionSection& section);
    void toggleConnection(const MorrowExportConnectionItem& item);
    // 0 none selected, 1 all, -1 some.
    int selectionState(const MorrowExportConnectionSection& section) const;
    void toggleSection(const MorrowExportConnectionSection& section);
    bool areAllSelected(const QStringList& connectionIds) const;
    void toggleSelectAll();

Q_SIGNALS:
    // Emitted after a state change, once per call rather than once per id, so toggling a whole
    // section causes one signal.
    void changed();

private:
    bool isFiltering() const;

    QList<MorrowExportConnectionSection> m_sections;
    QSet<QString> m_selectedIds;
    QString m_searchText;
    // Absence means expanded, so a new model shows every section open.
    QSet<QString> m_collapsedSectionIds;
};

// The export selection sheet's content.
class MORROWHELPERS_EXPORT MorrowExportConnectionsView : public QWidget {
    Q_OBJECT

public:
    using ExportHandler = std::function<void(const QStringList& connectionIds)>;
    using CancelHandler = std::function<void()>;

    // The handlers may be empty, and an empty one is skipped. The view does not take the model
    // over; the model must stay alive for the list to show anything.
    MorrowExportConnectionsView(MorrowExportConnectionsViewModel* viewModel, ExportHandler onExport, CancelHandler onCancel,
                                QWidget* parent = nullptr);

    // Export: with nothing selected shows the "Select a connection" alert.
    void exportSelection();
    // Runs at once, whereas changes in the model reach it through m_rebuild.
    void rebuild();
    bool showEmptySelectionAlert() const { return m_showEmptySelectionAlert; }
    void setShowEmptySelectionAlert(bool show);

    QLineEdit* filterField() const { return m_filter; }
    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* footerLabel() const { return m_footer; }
    // Row and section widgets of the list as shown, by id.
    QWidget* rowWidget(const QString& sectionId, const QString& connectionId) const;
    QPushButton* sectionCheckbox(const QString& sectionId) const;
    QPushButton* sectionDisclosure(const QString& sectionId) const;
    QStringList shownSectionIds() const;
    QStringList shownConnectionIds(const QString& sectionId) const;
    // The symbol name each checkbox shows.
    static QString sectionCheckboxSymbol(int selectionState);
    static QString rowCheckboxSymbol(bool selected);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Turns null when the model is destroyed, so each use tests it first.
    QPointer<MorrowExportConnectionsViewModel> m_viewModel;
    ExportHandler m_onExport;
    CancelHandler m_onCancel;
    // True from opening the alert until its finished() signal or a call with false.
    bool m_showEmptySelectionAlert = false;
    QLineEdit* m_filter;
    QPushButton* m_selectAll;
    QPushButton* m_export;
    QPushButton* m_cancel;
    QLabel* m_footer;
    // Must stay declared before m_listLayout: members are initialised in this order, and the
    // layout is constructed on this widget.
    QWidget* m_listContent;
    QVBoxLayout* m_listLayout;
    MorrowDeferredRebuild m_rebuild;
    // The box deletes itself on closing, which resets this pointer to null.
    QPointer<QWidget> m_alert;
    // Keyed by section id, a line break and connection id; refilled by each rebuild().
    QHash<QString, QWidget*> m_rows;
    QHash<QString, QPushButton*> m_sectionBoxes;
    QHash<QString, QPushButton*> m_disclosures;
    QStringList m_shownSections;
    // Also has an entry for a collapsed section, whose rows have no widget in m_rows.
    QHash<QString, QStringList> m_shownRows;
};

using MorrowExportWindowManagerBase
    = MorrowTransferWindowManager<QStringList, MorrowExportConnectionsViewModel, MorrowExportConnectionsView>;

// Shows the export selection and reports the chosen ids once it has closed.
class MORROWHELPERS_EXPORT MorrowExportWindowManager : public MorrowExportWindowManagerBase {
    Q_OBJECT

public:
    explicit MorrowExportWindowManager(QObject* parent = nullptr);

    // Each call starts with a new model, so nothing selected in an earlier window carries over.
    void presentExportWindowWith(const QList<MorrowExportConnectionSection>& sections, QWidget* parentWindow,
                                 Completion completion);
};
