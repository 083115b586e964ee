// The object export's progress sheet, the CSV options view, the table
// export panels and the result-set export job.
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>
#include <QBSharedOSX/Export/MorrowExportProgressWindowController.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>

#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowTestSupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(ExportProgressSheet, DeferredUpdatesShowAtTheNextTickAndCancelFreezesTheText)
{
    MorrowExportProgressWindowController sheet;
    EXPECT_TRUE(sheet.isUpdateTimerActive());
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);
    sheet.updateProgress(QStringLiteral("Exporting object 1 of 2 (a)."), 0);
    EXPECT_EQ(sheet.progressTextField()->toolTip(), QStringLiteral("Exporting object 1 of 2 (a)."));
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 100);
    sheet.updateProgress(QStringLiteral("Exporting object 1 of 2 (a). rows (40.00%)."), 0, false);
    EXPECT_TRUE(sheet.hasBeenModified());
    EXPECT_EQ(sheet.progressTextField()->toolTip(), QStringLiteral("Exporting object 1 of 2 (a)."));
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return sheet.progressTextField()->toolTip() == QStringLiteral("Exporting object 1 of 2 (a). rows (40.00%)."); }));
    // The not-found value turns the bar back to indeterminate.
    sheet.updateProgress(QStringLiteral("Exporting object 2 of 2 (b)."), 50);
    EXPECT_FALSE(sheet.hasBeenModified());
    EXPECT_EQ(sheet.progressIndicator()->value(), 50);
    sheet.doUpdateProgress(QStringLiteral("b"), MorrowExportProgressWindowController::notFound);
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);

    sheet.onCancel();
    EXPECT_TRUE(sheet.cancelled());
    EXPECT_EQ(sheet.progressTextField()->text(), QStringLiteral("Cancelling"));
    sheet.updateProgress(QStringLiteral("late"), 75);
    sheet.updateProgress(QStringLiteral("later"), 80, false);
    sheet.onTimerTick();
    EXPECT_EQ(sheet.progressTextField()->text(), QStringLiteral("Cancelling"));
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);
    sheet.endSheetWithReturnCode(QBModalResponseOK);
    EXPECT_FALSE(sheet.isUpdateTimerActive());
}

class CSVOptions : public ::testing::Test {
protected:
    void SetUp() override { QBUserDefaults::standardUserDefaults().removeObjectForKey(QBExportCSVViewController::settingsKey); }
    void TearDown() override { SetUp(); }
    static void store(const QVariantMap& values)
    {
        QBUserDefaults::standardUserDefaults().setObject(values, QBExportCSVViewController::settingsKey);
    }
};

TEST_F(CSVOptions, FirstUseShowsTheDefaultsAndStoringRoundTrips)
{
    QBExportCSVViewController options;
    EXPECT_EQ(options.seperatorComboBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(options.qualifierComboBox()->currentText(), QStringLiteral("Double quote"));
    EXPECT_EQ(options.decimalSeparatorComboBox()->currentText(), QStringLiteral("Period"));
    EXPECT_EQ(options.thousandsSeparatorComboBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_TRUE(options.includeColumnNames());
    EXPECT_FALSE(options.nullAsBlankString());

    options.seperatorComboBox()->setEditText(QStringLiteral("#"));
    options.thousandsSeparatorComboBox()->setEditText(QStringLiteral("None"));
    options.nullAsBlankButton()->setChecked(true);
    options.storeSettings();
    const QVariantMap stored = QBUserDefaults::standardUserDefaults().objectForKey(QBExportCSVViewController::settingsKey).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("separtor")).toInt(), 35);
    EXPECT_EQ(stored.value(QStringLiteral("thousandsSeparator")).toInt(), 0);
    EXPECT_EQ(stored.value(QStringLiteral("exportNullsAsBlankString")).toInt(), 1);
    QBExportCSVViewController again;
    EXPECT_EQ(again.seperatorComboBox()->currentText(), QStringLiteral("#"));
    EXPECT_EQ(again.thousandsSeparatorComboBox()->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(again.nullAsBlankString());
    // Without grouping, and with every significant digit.
    const auto formatter = again.numberFormatter();
    EXPECT_FALSE(formatter->usesGroupingSeparator());
    EXPECT_EQ(formatter->stringFromNumber(1234567.125), QStringLiteral("1234567.125"));
}

TEST_F(CSVOptions, StoredValuesRestoreAsTitlesOrCharacters)
{
    store({{QStringLiteral("separtor"), 124}, {QStringLiteral("qualifier"), 39}, {QStringLiteral("decimalSeparator"), 44}});
    QBExportCSVViewController options;
    EXPECT_EQ(options.seperatorComboBox()->currentText(), QStringLiteral("Pipe"));
    EXPECT_EQ(options.qualifierComboBox()->currentText(), QStringLiteral("Single quote"));
    EXPECT_EQ(options.decimalSeparatorComboBox()->currentText(), QStringLiteral("Comma"));
    // A missing character key reads as none; missing flags are on and off.
    EXPECT_EQ(options.thousandsSeparatorComboBox()->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(options.includeColumnNames());
    EXPECT_FALSE(options.nullAsBlankString());
    EXPECT_EQ(options.seperator(), QChar(u'|'));
    EXPECT_EQ(options.qualifier(), QChar(u'\''));

    store({{QStringLiteral("separtor"), 35}});
    QBExportCSVViewController hash;
    EXPECT_EQ(hash.seperatorComboBox()->currentText(), QStringLiteral("#"));
    EXPECT_EQ(QBExportCSVViewController::indexOfTitle(QStringLiteral("pipe"), hash.seperatorComboBox()),
              hash.seperatorComboBox()->findText(QStringLiteral("Pipe")));
    EXPECT_EQ(QBExportCSVViewController::indexOfTitle(QStringLiteral("Pip"), hash.seperatorComboBox()), -1);
}

TEST_F(CSVOptions, TextsReadAsCharactersPerBox)
{
    QBExportCSVViewController options;
    const struct {
        QString text;
        char16_t separator, qualifier, decimal, thousands;
    } cases[] = {{QStringLiteral("#"), u'#', u'#', u'#', u'#'},
                 {QString(), u',', u'"', 0, 0},
                 {QStringLiteral("none"), u',', u'"', 0, 0},
                 {QStringLiteral("tAb"), u'\t', u'"', u',', u','},
                 {QStringLiteral("Semicolon"), u';', u'"', u',', u','},
                 {QStringLiteral("PIPE"), u'|', u'"', u',', u','},
                 {QStringLiteral("Period"), u',', u'"', u'.', u','},
                 {QStringLiteral("Space"), u',', u'"', u' ', u' '},
                 {QStringLiteral("Single quote"), u',', u'\'', u',', u','},
                 {QStringLiteral("whatever"), u',', u'"', u',', u','}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.toStdString());
        for (QComboBox* box : {options.seperatorComboBox(), options.qualifierComboBox(), options.decimalSeparatorComboBox(),
                               options.thousandsSeparatorComboBox()})
            box->setEditText(item.text);
        EXPECT_EQ(options.seperator().unicode(), item.separator);
        EXPECT_EQ(options.qualifier().unicode(), item.qualifier);
        EXPECT_EQ(options.decimalSeparator().unicode(), item.decimal);
        EXPECT_EQ(options.thousandsSeparator().unicode(), item.thousands);
    }
}

TEST(TableExportPanels, ToggledRowsReadBackAndTheSeparatorTakesOneCharacter)
{
    ExportPanelCSVViewController panel;
    panel.setTableNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    panel.setExportCheckItems({1, 1, 0});
    panel.loadViewIfNeeded();
    QTableWidget* table = panel.exportTableView();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("b"));
    table->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 0, 0}));
    QLineEdit* separator = panel.csvSeperatorComboBox()->lineEdit();
    separator->clear();
    QTest::keyClicks(separator, QStringLiteral(";|"));
    EXPECT_EQ(separator->text(), QStringLiteral(";"));
    // A tab cannot be typed: picked from the list, the field holds the one character.
    QComboBox* box = panel.csvSeperatorComboBox();
    const int tab = box->findText(QStringLiteral("Tab"));
    ASSERT_GE(tab, 0);
    box->setCurrentIndex(tab);
    Q_EMIT box->activated(tab);
    EXPECT_EQ(box->currentText(), QStringLiteral("\t"));
    panel.exportNullsAsEmpotyStringButtonCell()->setChecked(true);
    EXPECT_TRUE(panel.exportNullAsEmptyString());

    panel.setAllChecked(true);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 1, 1}));
    panel.setAllChecked(false);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{0, 0, 0}));
    // Fewer numbers than names: a tick on a later row is still kept.
    panel.setExportCheckItems({1});
    table->item(2, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 0, 1}));

    ExportPanelMySQLViewController sql;
    sql.loadViewIfNeeded();
    EXPECT_TRUE(sql.includeCreateStatement()->isChecked());
}

namespace {

// Writes CSV and notes the permissions of the folder it writes into.
class WatchedCSVExporter : public CSVExporter {
public:
    bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error) override
    {
        folderPermissions = QFileInfo(QFileInfo(url.toLocalFile()).absolutePath()).permissions();
        return CSVExporter::exportData(rows, headers, url, progressBlock, error);
    }
    std::atomic<QFileDevice::Permissions> folderPermissions{};
};

} // namespace

TEST(ResultSetExportJob, ReplacesTheFileWhenCompleteAndReportsAFailedMoveLeavingNothingBehind)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("rows.csv"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    for (const QString& destination : {target, folder.filePath(QStringLiteral("gone/rows.csv"))}) {
        SCOPED_TRACE(destination.toStdString());
        const bool movable = destination == target;
        std::optional<QString> ended;
        std::optional<QBError> failed;
        std::atomic<bool> done = false;
        auto exporter = std::make_shared<WatchedCSVExporter>();
        auto job = std::make_shared<QBResultSetExportHelper>(
            destination, exporter, QStringList{QStringLiteral("id")}, QVariantList{QVariantList{1}, QVariantList{2}},
            [&](const QString& path) {
                ended = path;
                done = true;
            },
            [&](const std::optional<QBError>& error) {
                failed = error.value_or(QBError());
                done = true;
            });
        job->setMinimumDuration(0);
        job->beginExport(nullptr);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return done.load(); }));
        EXPECT_EQ(exporter->folderPermissions.load(), ownerOnly);
        EXPECT_NE(job->tempURL(), destination);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(job->tempURL()).absolutePath()));
        // The second run cannot move its file: the first one's stays.
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("id\r\n1\r\n2\r\n"));
        if (movable) {
            EXPECT_EQ(ended, std::optional<QString>(target));
            EXPECT_FALSE(failed);
        } else {
            EXPECT_FALSE(ended);
            ASSERT_TRUE(failed);
            EXPECT_TRUE(failed->localizedDescription().contains(destination)) << failed->localizedDescription().toStdString();
        }
    }
}
