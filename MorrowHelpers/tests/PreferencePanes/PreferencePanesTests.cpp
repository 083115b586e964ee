/*
 * Exercises the auto-update, query formatter, security and general preference panes through their
 * real widgets. A test sets properties on a controller, calls view() to load them into a model and
 * a form, works the widgets, and then checks what applyChanges() writes back to the properties.
 * Properties set before view() are what the form shows; later edits stay in the model until they
 * are applied. Delegates defined here count the calls they get and let a test choose when, and
 * from which thread, an answer arrives.
 */
#include "PreferencePanes/AutoUpdatePreferencesViewController.h"
#include "PreferencePanes/GeneralPreferencesViewController.h"
#include "PreferencePanes/QueryFormatterPreferencesViewController.h"
#include "PreferencePanes/SecurityPreferencesViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Answers a check from a thread of its own, as the update checker does.
class ThreadedUpdateDelegate : public QObject, public AutoUpdatePreferencesDelegate {
public:
    // Only stores the completion, so the check stays open until the test calls answer(). A second
    // check would replace the stored completion.
    void checkForUpdateWithCompletion(std::function<void(std::optional<QString>, bool)> completion) override
    {
        ++checks;
        pending = std::move(completion);
    }
    // Needs a check to have been started: calling an empty std::function would throw inside the
    // worker and end the process.
    void answer(std::optional<QString> version, bool available)
    {
        std::thread worker([this, version, available] { pending(version, available); });
        // Joining here means the callback has fully returned before the test goes on, so whatever
        // the form shows next was caused by the event loop and not by a race with the worker.
        worker.join();
    }
    bool isUpdateAvailable() override { return false; }
    void launchDownload() override { ++downloads; }

    std::function<void(std::optional<QString>, bool)> pending;
    int checks = 0;
    int downloads = 0;
};

// Tests isHidden() and not isVisible(), because the panes are never put on screen and a child of
// an unshown parent is not visible even when nobody hid it. A null widget counts as not shown, so
// a form may either hide a widget or leave it out.
bool isShown(QWidget* widget)
{
    return widget && !widget->isHidden();
}

// The channel has to be set before view(), which builds the form from it. The first pane keeps its
// initial channel and gets a label but no check button; channel 0 brings the automatic check
// toggle.
TEST(AutoUpdatePane, channelDecidesTheFirstSection)
{
    AutoUpdatePreferencesViewController storePane;
    storePane.view();
    EXPECT_EQ(storePane.form()->findChild<QPushButton*>(QStringLiteral("checkNow")), nullptr);
    EXPECT_NE(storePane.form()->findChild<QLabel*>(), nullptr);

    AutoUpdatePreferencesViewController directPane;
    directPane.setUpdateChannel(0);
    directPane.setAutomaticallyCheckForUpdates(false);
    directPane.view();
    auto* toggle = directPane.form()->findChild<QCheckBox*>(QStringLiteral("automaticallyCheckForUpdates"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    toggle->setChecked(true);
    EXPECT_FALSE(directPane.automaticallyCheckForUpdates()) << "the property follows only at apply";
    directPane.applyChanges();
    EXPECT_TRUE(directPane.automaticallyCheckForUpdates());
}

TEST(AutoUpdatePane, anAnswerFromAWorkerReachesTheFormOnTheMainThread)
{
    struct Case {
        std::optional<QString> version;
        bool available;
        QString message;
    };
    // The message needs both a version and the available flag, while the download button follows
    // the flag alone. The second case therefore reads "You're up to date." and still shows the
    // button.
    const Case cases[] = {
        {QStringLiteral("5.0"), true, QStringLiteral("Update available: 5.0")},
        {std::nullopt, true, QStringLiteral("You're up to date.")},
        {QStringLiteral("5.0"), false, QStringLiteral("You're up to date.")},
    };
    for (const Case& c : cases) {
        // Delegate and pane are new for each case, so the counters start at zero. The delegate is
        // declared first and so outlives the pane that points to it.
        ThreadedUpdateDelegate delegate;
        AutoUpdatePreferencesViewController pane;
        pane.setUpdateChannel(0);
        pane.setUpdateDelegate(&delegate);
        pane.view();
        AutoUpdatePreferencesView* form = pane.form();
        auto* check = form->findChild<QPushButton*>(QStringLiteral("checkNow"));
        check->click();
        EXPECT_TRUE(form->isChecking());
        EXPECT_FALSE(check->isEnabled());
        EXPECT_TRUE(isShown(form->findChild<QProgressBar*>()));
        // The button is disabled by now, and QAbstractButton::click() does nothing on a disabled
        // button, so the count stays at 1.
        check->click();
        EXPECT_EQ(delegate.checks, 1) << "no second check while one runs";

        // The worker has called the completion and ended when this returns, but the main thread
        // has not yet handled events. The form must still say it is checking, which shows the
        // result is passed on through the event loop.
        delegate.answer(c.version, c.available);
        EXPECT_TRUE(form->isChecking()) << "nothing is touched from the worker";
        // Handles events until the queued result lands. It is an ASSERT because the checks after
        // it read state that only exists once the check has ended.
        ASSERT_TRUE(MorrowTest::waitUntil([form] { return !form->isChecking(); }));
        EXPECT_TRUE(check->isEnabled());
        EXPECT_EQ(form->checkResultMessage().value_or(QString()), c.message);
        auto* download = form->findChild<QPushButton*>(QStringLiteral("downloadUpdate"));
        EXPECT_EQ(isShown(download), c.available);
        if (c.available) {
            download->click();
            EXPECT_EQ(delegate.downloads, 1);
        }
    }
}

// Resetting to defaults while a check is open must leave a form that is not checking, and the
// answer to the old check must not appear in it. The second half covers a pane whose view was
// never created.
TEST(AutoUpdatePane, defaultsRebuildAnIdleFormThatLateAnswersLeaveAlone)
{
    ThreadedUpdateDelegate delegate;
    AutoUpdatePreferencesViewController pane;
    pane.setUpdateChannel(0);
    pane.setAutomaticallyCheckForUpdates(false);
    pane.setUpdateDelegate(&delegate);
    pane.view();
    pane.form()->checkNow();
    pane.applyDefaults();
    EXPECT_TRUE(pane.automaticallyCheckForUpdates());
    // Fetched again after applyDefaults(), since the form that started the check has been
    // replaced.
    AutoUpdatePreferencesView* fresh = pane.form();
    delegate.answer(QStringLiteral("9.9"), true);
    // The late answer can only arrive through the event loop. Without these passes the
    // expectations below would hold simply because nothing had been delivered yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fresh->isChecking());
    EXPECT_FALSE(fresh->checkResultMessage().has_value());
    EXPECT_FALSE(fresh->updateAvailable());

    // Applying without a loaded view writes the model's default over the property: the false set
    // here comes back as true.
    AutoUpdatePreferencesViewController neverLoaded;
    neverLoaded.setAutomaticallyCheckForUpdates(false);
    neverLoaded.applyChanges();
    EXPECT_TRUE(neverLoaded.automaticallyCheckForUpdates());
}

TEST(AutoUpdatePane, versionLineMarksMissingParts)
{
    EXPECT_EQ(AutoUpdatePreferencesView::versionLine(QStringLiteral("4.1"), QStringLiteral("1234")), QStringLiteral("4.1 (1234)"));
    EXPECT_EQ(AutoUpdatePreferencesView::versionLine(QString(), QString()), QStringLiteral("? (?)"));
}

// The two toggles are linked one way: switching typing off checks and greys the other one.
// Switching it on again only lifts the grey and does not bring back the earlier choice, so the
// false stored at the start ends up applied as true.
TEST(QueryFormatterPane, typingOffForcesAfterWordCompletionOnAndGreysIt)
{
    QueryFormatterPreferencesViewController pane;
    pane.setFormatCaseDuringTyping(true);
    pane.setFormatCaseAfterWordCompletion(false);
    pane.view();
    QueryFormatterPreferencesView* form = pane.form();
    EXPECT_TRUE(form->afterWordCompletionToggle()->isEnabled());
    EXPECT_FALSE(form->afterWordCompletionToggle()->isChecked());

    form->duringTypingToggle()->setChecked(false);
    EXPECT_TRUE(form->afterWordCompletionToggle()->isChecked());
    EXPECT_FALSE(form->afterWordCompletionToggle()->isEnabled());
    form->duringTypingToggle()->setChecked(true);
    EXPECT_TRUE(form->afterWordCompletionToggle()->isChecked());
    EXPECT_TRUE(form->afterWordCompletionToggle()->isEnabled());

    pane.applyChanges();
    EXPECT_TRUE(pane.formatCaseDuringTyping());
    EXPECT_TRUE(pane.formatCaseAfterWordCompletion());
}

// The link between the toggles acts on a user's change and not on loading, so a stored pair of two
// false values is shown as it is. Unknown numbers must also survive a load and an apply.
TEST(QueryFormatterPane, loadsStoredValuesUnchangedAndOffersMatchDatabaseForNamesOnly)
{
    QueryFormatterPreferencesViewController pane;
    pane.setKeywordsAction(2);
    pane.setFunctionsAction(0);
    // The picker has four entries, indexes 0 to 3, so 7 has no match. The selection stays empty
    // and applyChanges() hands 7 back unchanged, not a value taken from the picker.
    pane.setTablesAndColumnsAction(7);
    pane.setFormatCaseDuringTyping(false);
    pane.setFormatCaseAfterWordCompletion(false);
    pane.view();
    QueryFormatterPreferencesView* form = pane.form();
    EXPECT_FALSE(form->afterWordCompletionToggle()->isChecked()) << "loaded as stored, greyed";
    EXPECT_FALSE(form->afterWordCompletionToggle()->isEnabled());
    EXPECT_EQ(form->keywordsPicker()->count(), 3);
    EXPECT_EQ(form->tablesAndColumnsPicker()->count(), 4);
    EXPECT_EQ(form->tablesAndColumnsPicker()->currentIndex(), -1) << "an unknown action selects nothing";
    // The model took its copy, 2, when the view loaded. Applying writes that copy back, so this 1
    // is lost.
    pane.setKeywordsAction(1);
    pane.applyChanges();
    EXPECT_EQ(pane.keywordsAction(), 2) << "a property set after loading is replaced by the model";
    EXPECT_EQ(pane.tablesAndColumnsAction(), 7);

    // Replaces every value set above, including the unknown 7, which becomes 3, the last entry of
    // the four-item picker.
    pane.applyDefaults();
    pane.applyChanges();
    EXPECT_EQ(pane.keywordsAction(), 1);
    EXPECT_EQ(pane.functionsAction(), 1);
    EXPECT_EQ(pane.tablesAndColumnsAction(), 3);
    EXPECT_FALSE(pane.formatCaseDuringTyping());
    EXPECT_TRUE(pane.formatCaseAfterWordCompletion());
    EXPECT_EQ(pane.form()->tablesAndColumnsPicker()->currentIndex(), 3);

    // Without a view the model still holds its defaults, so applying turns the 0 into 1.
    QueryFormatterPreferencesViewController unloaded;
    unloaded.setKeywordsAction(0);
    unloaded.applyChanges();
    EXPECT_EQ(unloaded.keywordsAction(), 1);
}

// The actions only count. Clearing leaves stored as it is, which lets a test tell what the pane
// does by itself from what it reads back from the delegate.
class SecurityDelegate : public QObject, public SecurityPreferencesDelegate {
public:
    void setMasterPassword() override { ++sets; }
    void clearMasterPassword() override { ++clears; }
    void clearAllConnections() override { ++clearAlls; }
    bool hasMasterPassword() override { return stored; }
    bool canSetMasterPassword() override { return canSet; }
    bool stored = false;
    bool canSet = true;
    int sets = 0, clears = 0, clearAlls = 0;
};

TEST(SecurityPane, clearFollowsTheStoredPasswordAndTheButtonsAskTheDelegate)
{
    SecurityDelegate delegate;
    SecurityPreferencesViewController pane;
    pane.setSecurityDelegate(&delegate);
    pane.refreshMasterPasswordState();
    EXPECT_FALSE(pane.isViewLoaded()) << "refreshing never loads the view";
    pane.view();
    SecurityPreferencesView* form = pane.form();
    EXPECT_TRUE(form->setButton()->isEnabled());
    EXPECT_FALSE(form->clearButton()->isEnabled());

    // A change on the delegate's side reaches the loaded form through
    // refreshMasterPasswordState().
    delegate.stored = true;
    pane.refreshMasterPasswordState();
    EXPECT_TRUE(form->clearButton()->isEnabled());
    // The delegate still reports a stored password after this click, so the button being disabled
    // next comes from the pane and not from asking again.
    form->clearButton()->click();
    EXPECT_EQ(delegate.clears, 1);
    EXPECT_FALSE(form->clearButton()->isEnabled()) << "disabled whatever the delegate did";
    form->setButton()->click();
    form->clearAllButton()->click();
    EXPECT_EQ(delegate.sets, 1);
    EXPECT_EQ(delegate.clearAlls, 1);
    EXPECT_FALSE(pane.requiredSize().isEmpty());
}

// Covers a delegate that refuses to set a password and one that was destroyed before the view
// loaded.
TEST(SecurityPane, withoutAStoreOrADelegateNothingCanBeSet)
{
    SecurityDelegate delegate;
    delegate.canSet = false;
    SecurityPreferencesViewController pane;
    pane.setSecurityDelegate(&delegate);
    pane.view();
    EXPECT_FALSE(pane.form()->setButton()->isEnabled());

    // The delegate dies at the end of the inner block although the pane was given its address. The
    // pane must notice this and return null, as loading the view would otherwise call into a dead
    // object.
    SecurityPreferencesViewController orphan;
    {
        SecurityDelegate gone;
        gone.stored = true;
        orphan.setSecurityDelegate(&gone);
    }
    orphan.view();
    EXPECT_EQ(orphan.securityDelegate(), nullptr);
    EXPECT_FALSE(orphan.form()->clearButton()->isEnabled());
    // Set by hand because a pane without a delegate has no stored password and its clear button is
    // disabled. With the button enabled, the click must reset the model even though there is
    // nobody to ask.
    orphan.model()->setHasMasterPassword(true);
    orphan.form()->clearButton()->click();
    EXPECT_FALSE(orphan.model()->hasMasterPassword());
}

// Raw values are sparse, so each conversion has to check membership and not just a range. For
// tabStyle a test of 0 to 8 would wrongly let 1, 5 and 7 through; a refused value gives an empty
// optional.
TEST(GeneralPane, enumerationsAcceptExactlyTheirRawValues)
{
    for (qint64 raw : {0, 2, 3, 4, 6, 8})
        EXPECT_TRUE(GeneralPreferencesOptions::tabStyle(raw).has_value()) << raw;
    for (qint64 raw : {1, 5, 7, 9, -1})
        EXPECT_FALSE(GeneralPreferencesOptions::tabStyle(raw).has_value()) << raw;
    EXPECT_FALSE(GeneralPreferencesOptions::insertionKeys(6).has_value());
    EXPECT_TRUE(GeneralPreferencesOptions::insertionKeys(12).has_value());
    EXPECT_FALSE(GeneralPreferencesOptions::queryExecutionStyle(3).has_value());
    EXPECT_FALSE(GeneralPreferencesOptions::appShutdownStyle(2).has_value());
    EXPECT_TRUE(GeneralPreferencesOptions::timestampDisplayStyle(3).has_value());
}

TEST(GeneralPane, delayFieldTakesOnlyNonNegativeNumbers)
{
    GeneralPreferencesViewController pane;
    pane.setAutocompleteDelay(0.5);
    pane.view();
    QLineEdit* field = pane.form()->delayField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), GeneralPreferencesView::delayText(0.5));
    EXPECT_EQ(GeneralPreferencesView::delayText(1.25), QLocale().toString(1.25));
    // The text keeps at most three decimals, so 0.123456 is shown as 0.123. Comparing through
    // QLocale keeps the test independent of the decimal separator in use.
    EXPECT_EQ(GeneralPreferencesView::delayText(0.123456), QLocale().toString(0.123));
    for (const QString& refused : {QStringLiteral("-1"), QStringLiteral("soon"), QString()}) {
        field->setText(refused);
        // setText() does not emit editingFinished, so the end of an edit is signalled by hand.
        // Each refused text, the empty one included, must put the last accepted delay, 0.5, back
        // in the field.
        Q_EMIT field->editingFinished();
        EXPECT_EQ(field->text(), GeneralPreferencesView::delayText(0.5)) << refused.toStdString();
    }
    // No editingFinished follows here: the text alone must be enough for applyChanges() to pick it
    // up. Zero is the lower bound and must not be taken for a missing value.
    field->setText(QLocale().toString(0.0));
    pane.applyChanges();
    EXPECT_EQ(pane.autocompleteDelay(), 0.0) << "a delay of 0 is accepted";
}

// The checkbox says "enable" while the property says "disable", so loading and applying each have
// to invert once. A stored true shows as unchecked.
TEST(GeneralPane, feedbackToggleIsInvertedAndTheSQLiteSectionOnlyForSQLiteHosts)
{
    GeneralPreferencesViewController pane;
    pane.setDisableFeedback(true);
    pane.setAllowsLineWrapToggle(false);
    pane.view();
    auto* feedback = pane.form()->findChild<QCheckBox*>(QStringLiteral("enableFeedback"));
    EXPECT_FALSE(feedback->isChecked());
    EXPECT_FALSE(pane.form()->findChild<QCheckBox*>(QStringLiteral("lineWrap"))->isEnabled());
    feedback->setChecked(true);
    pane.applyChanges();
    EXPECT_FALSE(pane.disableFeedback());
    // Two changes that cancel out must leave the property where it was. The same checkbox is used
    // after an apply, so applyChanges() must not rebuild the form.
    feedback->setChecked(false);
    feedback->setChecked(true);
    pane.applyChanges();
    EXPECT_FALSE(pane.disableFeedback());

    auto labelsOf = [](QWidget* form) {
        QStringList texts;
        for (QLabel* label : form->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    EXPECT_FALSE(labelsOf(pane.form()).contains(QStringLiteral("SQLite")));

    GeneralPreferencesViewController sqlite;
    sqlite.setAppType(1);
    // Values for rows this host does not show are set away from their defaults, so a reset that
    // reached them would be noticed: tabStyle would go from 4 to 0.
    sqlite.setTabStyle(4);
    sqlite.setSyncVia_iCloud(true);
    sqlite.setEnableSystemTables(true);
    sqlite.view();
    EXPECT_TRUE(labelsOf(sqlite.form()).contains(QStringLiteral("SQLite")));
    EXPECT_EQ(sqlite.form()->delayField(), nullptr);
    EXPECT_EQ(sqlite.form()->findChild<QCheckBox*>(QStringLiteral("iCloudSync")), nullptr);
    // Resets only what this host's form offers. The result is read without an applyChanges(), so
    // applyDefaults() has to update the properties itself.
    sqlite.applyDefaults();
    EXPECT_EQ(sqlite.tabStyle(), 4) << "host kind 1 keeps the rows of the other kind";
    EXPECT_TRUE(sqlite.syncVia_iCloud());
    EXPECT_FALSE(sqlite.enableSystemTables());
}

TEST(GeneralPane, unknownChoicesSelectNothingAndDefaultsDifferFromRegisteredOnes)
{
    GeneralPreferencesViewController pane;
    // 5 is not a tab style, so the combo box selects nothing, and applying must not turn that
    // empty selection into a number.
    pane.setTabStyle(5);
    // Starts from values other than the defaults, so the reset below has something to change: true
    // becomes false and 1 becomes 0.
    pane.setServerBasedResultSorting(true);
    pane.setAppShutdownStyle(1);
    pane.view();
    EXPECT_EQ(pane.form()->findChild<QComboBox*>(QStringLiteral("tabStyle"))->currentIndex(), -1);
    pane.applyChanges();
    EXPECT_EQ(pane.tabStyle(), 5) << "the value stays until the user picks";
    pane.applyDefaults();
    EXPECT_FALSE(pane.serverBasedResultSorting());
    EXPECT_EQ(pane.appShutdownStyle(), 0);
    EXPECT_EQ(pane.tabStyle(), 0);
    EXPECT_EQ(pane.form()->findChild<QComboBox*>(QStringLiteral("tabStyle"))->currentText(), QStringLiteral("Tabs"));
}

} // namespace
