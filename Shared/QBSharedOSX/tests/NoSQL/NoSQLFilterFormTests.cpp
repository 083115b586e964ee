/*
 * Drives the NoSQL filter form as a user would: it types into fields, clicks the chevrons and
 * works the builder popovers, then reads the JSON text back from the view model. That text is what
 * fields and builders share, so a change made on one side is checked on the other. A small
 * delegate supplies the column names the builders offer. Validation and the conversion to a filter
 * object are tested on the same controller, and a last parameterised test saves pictures of the
 * builders.
 */
#include "NoSQL/FilterEntryRow.h"
#include "NoSQL/FilterPopoverView.h"
#include "NoSQL/NoSQLFilterView.h"
#include "NoSQL/NoSQLFilterViewModel.h"
#include "NoSQL/ProjectionPopoverView.h"
#include "NoSQL/QBNoSQLFilterViewController.h"
#include "NoSQL/SortEntryRow.h"
#include "NoSQL/SortPopoverView.h"

#include "MorrowScreenshotSupport.h"
#include "QBSharedTestSupport.h"

#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Is both a QObject and the delegate interface, so tests pass its address to setDelegate twice.
// There is no connection behind it. The list is public so that a test can change what is on offer
// before a builder opens.
class NoSQLColumnsDelegate : public QObject, public QBNoSQLFilterViewControllerDelegate {
public:
    std::shared_ptr<MorrowDBC> dbcForFilterViewController(QBNoSQLFilterViewController*) override { return nullptr; }
    QStringList columnsForCurrentlySelectedCollection() override { return columns; }
    QStringList columns{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
};

// The delegate is declared before the controller and therefore destroyed after it, so the
// controller's pointer to it holds for its whole life. m_view is borrowed from the controller.
class NoSQLFilterForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_controller.setDelegate(&m_delegate, &m_delegate);
        m_controller.resize(600, QBNoSQLFilterViewController::kRequiredHeight);
        // Shown for real because isVisible() is false for a child of a hidden window, and the
        // tests rely on it.
        m_controller.show();
        m_view = m_controller.filterView();
    }
    NoSQLFilterViewModel* model() { return m_controller.model(); }
    // setCurrentIndex alone does not count as a user's choice: Qt emits activated only for one, so
    // it is emitted by hand. A missing entry ends this helper but not the test that called it.
    void choose(QComboBox* menu, const QString& text)
    {
        const int index = menu->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        menu->setCurrentIndex(index);
        Q_EMIT menu->activated(index);
    }
    // Returns an empty string for a valid form, otherwise the message text. On a failure it also
    // checks the error's domain and that there is an informative text, so callers compare only the
    // message.
    QString validationMessage()
    {
        QBError error;
        if (m_controller.validate(&error))
            return QString();
        EXPECT_EQ(error.domain(), QBNoSQLFilterViewController::filterErrorDomain());
        EXPECT_FALSE(error.userInfo().value(QBNoSQLFilterViewController::informativeTextKey()).toString().isEmpty());
        return error.userInfo().value(QBNoSQLFilterViewController::messageTextKey()).toString();
    }

    NoSQLColumnsDelegate m_delegate;
    QBNoSQLFilterViewController m_controller;
    NoSQLFilterView* m_view = nullptr;
};

} // namespace

TEST_F(NoSQLFilterForm, ShowsTheModelAndWritesTypedTextIntoIt)
{
    EXPECT_EQ(m_controller.requiredHeightForView(), 115);
    EXPECT_EQ(m_view->skipField()->text(), QStringLiteral("0"));
    EXPECT_EQ(m_view->limitField()->text(), QStringLiteral("1000"));
    for (QLineEdit* field : {m_view->filterField(), m_view->projectionField(), m_view->sortField()})
        EXPECT_EQ(field->text(), QStringLiteral("{}"));
    // A change made in the model must reach the field without any further call.
    model()->setSort(QStringLiteral("{\"a\": 1}"));
    EXPECT_EQ(m_view->sortField()->text(), QStringLiteral("{\"a\": 1}"));

    // Typed, then the chevron at once: the builder opens on the typed text.
    m_view->filterField()->setFocus();
    // Everything is selected so that the typing replaces the {} already there.
    m_view->filterField()->selectAll();
    QTest::keyClicks(m_view->filterField(), QStringLiteral("{\"x\": 2}"));
    QTest::mouseClick(m_view->filterChevron(), Qt::LeftButton);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"x\": 2}"));
    EXPECT_TRUE(model()->showFilterPopover());
    EXPECT_TRUE(m_view->filterPopover()->isVisible());
    // Hiding the popover directly must also clear the model's flag, or the two would disagree
    // about whether it is open.
    m_view->filterPopover()->hide();
    EXPECT_FALSE(model()->showFilterPopover());
}

// Follows one filter through the builder. Each expected text builds on the steps before it, so
// their order matters.
TEST_F(NoSQLFilterForm, FilterBuilderRewritesTheFilterOnEveryChange)
{
    model()->setFilter(QStringLiteral("{\"typed\": true}"));
    QTest::mouseClick(m_view->filterChevron(), Qt::LeftButton);
    FilterPopoverView* builder = m_view->filterPopoverView();
    // Opening gives one blank condition and leaves the typed text alone until something in the
    // builder changes.
    ASSERT_EQ(builder->rows().size(), 1);
    FilterEntryRow* first = builder->rows().first();
    EXPECT_EQ(first->fieldMenu()->currentText(), QStringLiteral("Select column"));
    EXPECT_EQ(first->operatorMenu()->currentText(), QStringLiteral("equals"));
    EXPECT_EQ(first->operatorMenu()->count(), 13);
    EXPECT_FALSE(builder->emptyLabel()->isVisible());
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"typed\": true}"));

    // The first named field takes the place of the typed filter, and its empty value is written as
    // an empty text.
    choose(first->fieldMenu(), QStringLiteral("a"));
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"a\": \"\"}"));
    // Digits are written as a number, without quotes.
    QTest::keyClicks(first->valueField(), QStringLiteral("21"));
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"a\": 21}"));

    // A new condition without a field leaves the text as it is.
    QTest::mouseClick(builder->addButton(), Qt::LeftButton);
    ASSERT_EQ(builder->rows().size(), 2);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"a\": 21}"));
    // With one active condition, any and all write the same.
    QTest::mouseClick(builder->anyButton(), Qt::LeftButton);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"a\": 21}"));
    FilterEntryRow* second = builder->rows().at(1);
    choose(second->fieldMenu(), QStringLiteral("b"));
    // This operator needs no value, so the field goes away and the condition is written as true.
    // With two active conditions the $or appears that a single one did without.
    choose(second->operatorMenu(), QStringLiteral("exists"));
    EXPECT_FALSE(second->valueField()->isVisible());
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"$or\": [{\"a\": 21}, {\"b\": {\"$exists\": true}}]}"));
    QTest::mouseClick(builder->allButton(), Qt::LeftButton);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"$and\": [{\"a\": 21}, {\"b\": {\"$exists\": true}}]}"));

    // Off: half opacity and out of the filter at once; on again: back.
    first->enabledBox()->click();
    EXPECT_DOUBLE_EQ(first->opacity(), 0.5);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"b\": {\"$exists\": true}}"));
    first->enabledBox()->click();
    EXPECT_DOUBLE_EQ(first->opacity(), 1.0);
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"$and\": [{\"a\": 21}, {\"b\": {\"$exists\": true}}]}"));

    // The rows are the model's: closing and reopening shows the same ones.
    m_view->filterPopover()->hide();
    QTest::mouseClick(m_view->filterChevron(), Qt::LeftButton);
    // From here on rows are fetched from the builder again, so the checks do not depend on row
    // pointers taken before the reopening.
    ASSERT_EQ(builder->rows().size(), 2);

    // The last row goes first, so index 0 is still the condition on a. Pending events run before
    // each result is read, so that work queued by the removal can finish.
    QTest::mouseClick(builder->rows().at(1)->removeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(model()->filter(), QStringLiteral("{\"a\": 21}"));
    QTest::mouseClick(builder->rows().at(0)->removeButton(), Qt::LeftButton);
    QApplication::processEvents();
    // With no condition left the filter is the empty object; the text typed at the start does not
    // come back.
    EXPECT_EQ(model()->filter(), QStringLiteral("{}"));
    EXPECT_TRUE(builder->rows().isEmpty());
    EXPECT_TRUE(builder->emptyLabel()->isVisible());
}

TEST_F(NoSQLFilterForm, SortBuilderAddsRowsWithoutTouchingTheTextUntilNamed)
{
    QTest::mouseClick(m_view->sortChevron(), Qt::LeftButton);
    SortPopoverView* builder = m_view->sortPopoverView();
    // Unlike the filter builder, this one opens without a row.
    EXPECT_TRUE(builder->rows().isEmpty());
    EXPECT_TRUE(builder->emptyLabel()->isVisible());
    QTest::mouseClick(builder->addButton(), Qt::LeftButton);
    ASSERT_EQ(builder->rows().size(), 1);
    SortEntryRow* row = builder->rows().first();
    EXPECT_EQ(row->fieldMenu()->currentText(), QStringLiteral("Select column"));
    EXPECT_EQ(row->directionMenu()->currentText(), QStringLiteral("ASC"));
    EXPECT_EQ(model()->sort(), QStringLiteral("{}"));
    choose(row->fieldMenu(), QStringLiteral("b"));
    // The direction is written as a number: 1 for ASC, -1 for DESC.
    EXPECT_EQ(model()->sort(), QStringLiteral("{\"b\": 1}"));
    choose(row->directionMenu(), QStringLiteral("DESC"));
    EXPECT_EQ(model()->sort(), QStringLiteral("{\"b\": -1}"));
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(model()->sort(), QStringLiteral("{}"));
}

TEST_F(NoSQLFilterForm, ProjectionBuilderWritesTheOffFieldsInOfferedOrder)
{
    QTest::mouseClick(m_view->projectionChevron(), Qt::LeftButton);
    ProjectionPopoverView* builder = m_view->projectionPopoverView();
    ASSERT_TRUE(builder->checkBox(QStringLiteral("b")));
    // All boxes start ticked, so there is nothing for the all button to do.
    EXPECT_FALSE(builder->allButton()->isEnabled());
    EXPECT_TRUE(builder->noneButton()->isEnabled());
    EXPECT_FALSE(builder->emptyLabel()->isVisible());
    EXPECT_LE(builder->scrollArea()->maximumHeight(), ProjectionPopoverView::kMaximumGridHeight);
    EXPECT_EQ(model()->projection(), QStringLiteral("{}"));
    // Clicked as c, then b, yet written as b, c: the order is the delegate's and not that of the
    // clicks.
    builder->checkBox(QStringLiteral("c"))->click();
    builder->checkBox(QStringLiteral("b"))->click();
    EXPECT_EQ(model()->projection(), QStringLiteral("{\"b\": 0, \"c\": 0}"));
    EXPECT_TRUE(builder->allButton()->isEnabled());
    QTest::mouseClick(builder->noneButton(), Qt::LeftButton);
    EXPECT_EQ(model()->projection(), QStringLiteral("{\"a\": 0, \"b\": 0, \"c\": 0}"));
    EXPECT_FALSE(builder->checkBox(QStringLiteral("a"))->isChecked());
    QTest::mouseClick(builder->allButton(), Qt::LeftButton);
    EXPECT_EQ(model()->projection(), QStringLiteral("{}"));
    m_view->projectionPopover()->hide();
    EXPECT_FALSE(model()->showProjectionPopover());

    struct Case {
        QString opening;
        QString after;
        bool allEnabled;
    };
    // Opening the builder rewrites the text at once. An exclusion of an offered field survives,
    // while an inclusion such as {"a": 1} and text that is not JSON both start again from {}. An
    // exclusion of x, which is not on offer, is dropped from the text but still leaves the all
    // button enabled.
    const Case cases[] = {{QStringLiteral("{\"b\": 0}"), QStringLiteral("{\"b\": 0}"), true},
                          {QStringLiteral("{\"a\": 1}"), QStringLiteral("{}"), false},
                          {QStringLiteral("{\"x\": 0}"), QStringLiteral("{}"), true},
                          {QStringLiteral("not json"), QStringLiteral("{}"), false}};
    for (const Case& c : cases) {
        model()->setProjection(c.opening);
        QTest::mouseClick(m_view->projectionChevron(), Qt::LeftButton);
        EXPECT_EQ(model()->projection(), c.after) << c.opening.toStdString();
        EXPECT_EQ(builder->allButton()->isEnabled(), c.allEnabled) << c.opening.toStdString();
        // Hidden again so that the next round's click opens the builder afresh on the new text.
        m_view->projectionPopover()->hide();
    }

    // A quote inside a field name must come out escaped, or the result would not be JSON.
    EXPECT_EQ(ProjectionPopoverView::projectionFor({{QStringLiteral("say \"x\""), false}}, {QStringLiteral("say \"x\"")}),
              QStringLiteral("{\"say \\\"x\\\"\": 0}"));
}

TEST_F(NoSQLFilterForm, ProjectionBuilderWithoutFieldsSaysSo)
{
    // SetUp has already shown the form with three columns, so the empty list is noticed because
    // opening asks the delegate again.
    m_delegate.columns.clear();
    model()->setProjection(QStringLiteral("{\"x\": 0}"));
    QTest::mouseClick(m_view->projectionChevron(), Qt::LeftButton);
    ProjectionPopoverView* builder = m_view->projectionPopoverView();
    EXPECT_TRUE(builder->emptyLabel()->isVisible());
    EXPECT_EQ(builder->emptyLabel()->text(), QStringLiteral("No columns available. Run a query first."));
    EXPECT_FALSE(builder->scrollArea()->isVisible());
    EXPECT_EQ(model()->projection(), QStringLiteral("{}"));
}

TEST_F(NoSQLFilterForm, ValidationReportsTheFirstBadTextOrCount)
{
    struct Case {
        QString sort, projection, filter, limit, skip;
        QString message;
    };
    const QString ok = QStringLiteral("{}");
    // The third case has a bad sort and a bad filter and reports the sort. Empty texts pass, and
    // so does an array; a lone number or a quoted text is valid JSON but refused. A count with
    // anything after its digits is refused too, so "25 rows" is not read as 25.
    const Case cases[] = {
        {QString(), QString(), QString(), QString(), QString(), QString()},
        {QStringLiteral("[]"), ok, QStringLiteral("{\"a\": [1, 2]}"), QStringLiteral("25"), QStringLiteral("3"), QString()},
        {QStringLiteral("1"), ok, QStringLiteral("{bad"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("Sort by is invalid")},
        {QStringLiteral("name"), ok, ok, QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("Sort by is invalid")},
        {ok, QStringLiteral("\"a\""), ok, QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("Projection is invalid")},
        {ok, ok, QStringLiteral("{\"a\": }"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("Filter is invalid")},
        {ok, ok, ok, QStringLiteral("25 rows"), QStringLiteral("0"), QStringLiteral("Limit is invalid")},
        {ok, ok, ok, QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("Limit is invalid")},
        {ok, ok, ok, QStringLiteral("-1"), QStringLiteral("0"), QStringLiteral("Limit is invalid")},
        {ok, ok, ok, QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("Skip is invalid")},
    };
    for (const Case& c : cases) {
        model()->setSort(c.sort);
        model()->setProjection(c.projection);
        model()->setFilter(c.filter);
        model()->setLimit(c.limit);
        model()->setSkip(c.skip);
        EXPECT_EQ(validationMessage(), c.message) << c.sort.toStdString() << " " << c.limit.toStdString();
    }
    // The last case's bad skip is still in the model, so this fails; a caller that wants no error
    // may pass null.
    EXPECT_FALSE(m_controller.validate(nullptr));

    model()->setSort(QStringLiteral("{\"a\": -1}"));
    model()->setLimit(QStringLiteral("25"));
    model()->setSkip(QStringLiteral("5"));
    // The bad skip has been replaced, so the form is valid and both counts come out as unsigned
    // numbers. No collection was set on the form, and the path is empty.
    const QBNoSQLFilter filter = m_controller.getFilter();
    EXPECT_EQ(filter.sort(), QStringLiteral("{\"a\": -1}"));
    EXPECT_EQ(filter.limit(), 25u);
    EXPECT_EQ(filter.skip(), 5u);
    EXPECT_TRUE(filter.collectionPath().isEmpty());
}

// Instantiated below with false and true, so each picture is taken twice, and each file name ends
// in suffix().
class NoSQLBuilderScreenshots : public MorrowTest::ScreenshotTest {};

TEST_P(NoSQLBuilderScreenshots, FilterSortAndProjectionBuilders)
{
    NoSQLColumnsDelegate delegate;
    delegate.columns = {QStringLiteral("_id"), QStringLiteral("name"), QStringLiteral("age"), QStringLiteral("status"),
                        QStringLiteral("address.city"), QStringLiteral("tags")};
    QBNoSQLFilterViewController controller;
    controller.setDelegate(&delegate, &delegate);
    controller.resize(900, QBNoSQLFilterViewController::kRequiredHeight);
    controller.show();
    NoSQLFilterView* view = controller.filterView();
    NoSQLFilterViewModel* model = controller.model();

    // Opening provides the first condition, so entry 0 can be filled at once; entries 1 and 2 have
    // to be appended before they are reached.
    model->openFilterPopover();
    const auto setCondition = [](const FilterEntryPointer& entry, const QString& name, MongoFilterOperator op,
                                 const QString& value, bool enabled) {
        entry->setColumnName(name);
        entry->setFilterOperator(op);
        entry->setValue(value);
        entry->setEnabled(enabled);
    };
    setCondition(model->filterEntries().at(0), QStringLiteral("age"), MongoFilterOperator::greaterThan,
                 QStringLiteral("21"), true);
    model->appendFilterEntry(std::make_shared<FilterEntryModel>());
    setCondition(model->filterEntries().at(1), QStringLiteral("name"), MongoFilterOperator::contains,
                 QStringLiteral("smith"), true);
    model->appendFilterEntry(std::make_shared<FilterEntryModel>());
    // Switched off, so that the picture also has a dimmed row.
    setCondition(model->filterEntries().at(2), QStringLiteral("status"), MongoFilterOperator::exists, QString(), false);
    model->setFilterMatchAll(false);
    // The entries were set in code and not through the row widgets, so the text is built by an
    // explicit call.
    model->buildFilterJSON();
    // Lets the widgets take up what the model now holds before they are grabbed.
    QApplication::processEvents();
    ASSERT_TRUE(view->filterPopover()->grab().save(MorrowTest::screenshotPath(QStringLiteral("nosql-filter-builder") + suffix())));
    ASSERT_TRUE(controller.grab().save(MorrowTest::screenshotPath(QStringLiteral("nosql-filter-form") + suffix())));
    view->filterPopover()->hide();

    model->openSortPopover();
    model->appendSortEntry(std::make_shared<SortEntryModel>(QStringLiteral("age"), false));
    model->appendSortEntry(std::make_shared<SortEntryModel>(QStringLiteral("name"), true));
    model->buildSortJSON();
    QApplication::processEvents();
    ASSERT_TRUE(view->sortPopover()->grab().save(MorrowTest::screenshotPath(QStringLiteral("nosql-sort-builder") + suffix())));
    view->sortPopover()->hide();

    // Set before opening, since the builder takes its ticks from the text at that moment: tags
    // comes up unticked.
    model->setProjection(QStringLiteral("{\"tags\": 0}"));
    model->openProjectionPopover();
    QApplication::processEvents();
    ASSERT_TRUE(view->projectionPopover()->grab().save(
        MorrowTest::screenshotPath(QStringLiteral("nosql-projection-builder") + suffix())));
    view->projectionPopover()->hide();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, NoSQLBuilderScreenshots, ::testing::Bool());
