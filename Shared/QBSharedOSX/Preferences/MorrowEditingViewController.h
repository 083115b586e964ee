#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Preferences/MorrowResultGridPreferences.h>
#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <MorrowHelpers/PreferencePanes/MorrowPreferencesViewProtocol.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>
#include <QVariant>

#include <optional>

class QBFontPanel;
class QBFontPickerTextField;
class QBResultsTableView;
class QBTableLineNumberRulerView;
class QCheckBox;
class QComboBox;
class MorrowEditingPreviewModel;

// The Results grid pane: the grid's font, padding, lines, row colours,
// booleans, number alignment and separators, with a live preview of five
// sample rows. Edits go to a working copy; the application's preferences
// change at apply or defaults.
class QBSHARED_EXPORT MorrowEditingViewController : public QBViewController, public MorrowPreferencesViewProtocol {
    Q_OBJECT

public:
    explicit MorrowEditingViewController(QWidget* parent = nullptr);
    ~MorrowEditingViewController() override;

    const MorrowResultGridPreferences& resultGridPreferences() const { return m_preferences; }
    void setResultGridPreferences(const MorrowResultGridPreferences& preferences) { m_preferences = preferences; }

    void applyChanges() override;
    void applyDefaults() override;
    // The decimal and thousands separators may not be the same character.
    std::optional<QBError> validationError() const override;
    std::optional<bool> isScrollable() const override { return false; }

    // The 24 padding titles: "1" to "15", then "20" to "40" by 5, then "50" to "80" by 10.
    static QStringList paddingTitles();
    // The separator a combo text stands for: none for "", "None"; ',' "Comma";
    // '.' "Period"; ' ' "Space" (any letter case); else its first character.
    static std::optional<QChar> separatorCharacter(const QString& text);
    // "" "None", "." "Period", "," "Comma", anything else unchanged.
    static QString separatorDisplayText(const QString& stored);
    static QString validationMessage();

    // Controls, under the names the pane's interface gives them.
    QComboBox* resultsPaddingPopupButton() const { return m_padding; }
    QBFontPickerTextField* resultGridFontPickerTextField() const { return m_fontField; }
    QCheckBox* resultsGridHasHorizontalGridButton() const { return m_horizontal; }
    QCheckBox* resultsGridHasVerticalGridButton() const { return m_vertical; }
    QCheckBox* resultsGridAlternateRowBackgroundColorButton() const { return m_alternate; }
    QCheckBox* resultsGridAlwaysShowForeignKeysButton() const { return m_foreignKeys; }
    QCheckBox* resultsGridBoolsAsTrueFalseButton() const { return m_boolsAsTrueFalse; }
    QCheckBox* resultsGridColorBoolsButton() const { return m_colorBools; }
    QCheckBox* resultsGridRightAlignNumericsButton() const { return m_rightAlign; }
    QComboBox* resultsGridDecimalSeparatorComboBox() const { return m_decimal; }
    QComboBox* resultsGridThousandsSeparatorComboBox() const { return m_thousands; }
    QBResultsTableView* resultsTableView() const { return m_table; }

    // The preview's cell: its text, colour (invalid for the default) and alignment.
    struct PreviewCell {
        QString text;
        QColor color;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };
    PreviewCell previewCell(int row, int column) const;
    int previewRowCount() const;
    double previewRowHeight() const { return m_rowHeight; }
    QString fontText() const;

    // Actions of the controls.
    void onNeedToUpdateResultGridDisplay();
    void onResultsGridNumericDisplayChanged();
    void onResultsGridFontPickerClicked();
    // A font from the font panel; none (not the font manager) changes no font.
    void onResultsGridFontChanged(const std::optional<QFont>& font);

protected:
    void loadView() override;

private:
    void setupActions();
    void selectPadding();
    quint64 paddingFromPopup() const;
    void refreshAll();
    void refreshPreview();
    void resizePreviewColumns();

    MorrowResultGridPreferences m_preferences;
    QBNumberFormatter m_formatter;
    double m_rowHeight = 0;
    QList<QVariantList> m_sampleRows;
    QStringList m_sampleColumns;

    QWidget* m_resultView = nullptr;
    QBFontPickerTextField* m_fontField = nullptr;
    QComboBox* m_padding = nullptr;
    QCheckBox* m_horizontal = nullptr;
    QCheckBox* m_vertical = nullptr;
    QCheckBox* m_alternate = nullptr;
    QCheckBox* m_foreignKeys = nullptr;
    QCheckBox* m_boolsAsTrueFalse = nullptr;
    QCheckBox* m_colorBools = nullptr;
    QCheckBox* m_rightAlign = nullptr;
    QComboBox* m_decimal = nullptr;
    QComboBox* m_thousands = nullptr;
    QBResultsTableView* m_table = nullptr;
    QBTableLineNumberRulerView* m_ruler = nullptr;
    MorrowEditingPreviewModel* m_model = nullptr;
    QPointer<QBFontPanel> m_fontPanel;
};
