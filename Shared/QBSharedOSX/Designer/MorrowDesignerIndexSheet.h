#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QList>
#include <QStringList>

class MorrowDesignerTableView;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

// The sheet that edits one index of a designed table: its name, unique flag
// (and the connector's other flags) and its columns in order, one row per
// column plus an adding row while columns are left. The flags change the
// index at once; OK checks the name and the columns and writes the rest.
// The connector keeps the index and its entries and answers by row.
class QBSHARED_EXPORT MorrowDesignerIndexSheet : public QBWindowController {
    Q_OBJECT

public:
    struct Options {
        // Check boxes after Unique, in this order.
        QStringList flagTitles{};
        int height = 360;
        // A pop-up after the name (the index method), shown when it has items.
        QString choiceLabel{};
        QStringList choiceItems{};
        // A second grid column: each entry's prefix length.
        bool sizeColumn = false;
        // Off where the choice above says whether the index is unique.
        bool showsUnique = true;
    };

    ~MorrowDesignerIndexSheet() override;

    void windowDidLoad();
    void onToggleUnique();
    void onAccept();
    void onCancel();

    int numberOfRows() const;
    // "Add column to index" or "Remove column from index", then the names the row may use.
    QStringList entriesForColumnRow(int row) const;
    QVariant objectValue(int row, const QString& identifier) const;
    // "Column": the chosen item's position in entriesForColumnRow; "Size": the text.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);
    bool shouldEditCell(int row, const QString& identifier) const;

    QLineEdit* indexNameTextField() const { return m_indexNameTextField; }
    QCheckBox* uniqueButton() const { return m_uniqueButton; }
    // Null without Options::choiceItems.
    QComboBox* choicePopupButton() const { return m_choicePopupButton; }
    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }

protected:
    MorrowDesignerIndexSheet(const Options& options, QWidget* parent);

    QCheckBox* flagButton(int index) const { return m_flagButtons.value(index); }
    // For an index the sheet cannot make again whole: every control but the
    // name is off, and the note under them says why.
    void keepDefinition(const QString& note);

    // The connector's index and entries. The grid asks before the connector
    // is made and while it goes, so each has an answer of its own.
    virtual QString indexName() const { return QString(); }
    virtual bool isUnique() const { return false; }
    virtual void setUnique(bool) {}
    // The other flags' boxes set from the index.
    virtual void loadFlags() {}
    // The edited entries, by row.
    virtual int entryCount() const { return 0; }
    virtual QString entryName(int) const { return QString(); }
    virtual void setEntryName(int, const QString&) {}
    virtual void removeEntry(int) {}
    virtual void appendEntry(const QString&) {}
    // The size column's text of an entry, and whether its column takes one.
    virtual QVariant entrySize(int) const { return QString(); }
    virtual void setEntrySize(int, const QString&) {}
    virtual bool canSizeEntry(int) const { return false; }
    // The table's column names as shown (edited names included).
    virtual QStringList columnNames() const { return {}; }
    // After OK's checks: the name, the entries and the flags into the index.
    virtual void storeIndex(const QString&) {}

private:
    QStringList sortedColumnNames() const;
    void showAlert(const QString& message, const QString& information);

    QLineEdit* m_indexNameTextField = nullptr;
    MorrowDesignerTableView* m_indexTableView = nullptr;
    QCheckBox* m_uniqueButton = nullptr;
    QComboBox* m_choicePopupButton = nullptr;
    QList<QCheckBox*> m_flagButtons;
    QLabel* m_noteLabel = nullptr;
};
