/*
 * Checks the small helpers around a query tab: status and button texts, special words typed as a
 * query, the stacking of result grids, and a prompt delegate that answers no. The text and layout
 * helpers are plain functions, tested with literal inputs and exact results. The delegate keeps
 * state: a question it declines changes what explainError returns afterwards.
 */
#include "Query/QBDecliningPromptDelegate.h"
#include "Query/QBQueryStatusTexts.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBResultStacking.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/SSH/QBChilkatSSHTunnelHelper.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

// Finished texts take the number of statements, an error flag, records, seconds and an optional
// row limit. Exactly one statement drops its number, while 0 keeps it and reads as a plural.
// Finished times show three decimals; a running time is cut to whole seconds, so 3.7 reads 3, not
// 4.
TEST(QBQueryStatusTexts, StatusTextsOfRunningAndFinishedRuns)
{
    using namespace QBQueryStatusTexts;
    EXPECT_EQ(finishedStatusText(0, false, 0, 0), QStringLiteral("Finished 0 queries with 0 records. 0.000 seconds."));
    EXPECT_EQ(finishedStatusText(1, false, 1, 1.5), QStringLiteral("Finished with 1 record. 1.500 seconds."));
    EXPECT_EQ(finishedStatusText(1, true, 0, 0), QStringLiteral("Finished with error. 0 records. 0.000 seconds."));
    EXPECT_EQ(finishedStatusText(3, true, 1000, 2),
              QStringLiteral("Finished 3 queries with error. 1,000 records. 2.000 seconds."));
    EXPECT_EQ(finishedStatusText(2, false, 2, 0), QStringLiteral("Finished 2 queries with 2 records. 0.000 seconds."));
    // A statement that reached its row limit says only its first rows are shown.
    EXPECT_EQ(finishedStatusText(1, false, 1000, 0, 1000),
              QStringLiteral("Finished with 1,000 records (first 1,000 rows shown). 0.000 seconds."));
    // Statement 0 reads as 1; a single statement has its own form.
    EXPECT_EQ(runningStatusText(0, 5, 1, 3.7), QStringLiteral("Running query 1 of 5. 1 record. 3 seconds."));
    EXPECT_EQ(runningStatusText(2, 5, 12345, 0), QStringLiteral("Running query 2 of 5. 12,345 records. 0 seconds."));
    EXPECT_EQ(runningStatusText(1, 1, 7, 0), QStringLiteral("Running: 7 records. 0 seconds."));
}

TEST(QBQueryTabSupport, RunButtonTitleAndSpecialTexts)
{
    using namespace QBQueryTabSupport;
    using QBQueryStatusTexts::runButtonTitleWithShortcut;
    EXPECT_EQ(runButtonTitleWithShortcut(QStringLiteral("Run all"), QString()), QStringLiteral("Run all"));
    EXPECT_EQ(runButtonTitleWithShortcut(QStringLiteral("Run all"), QStringLiteral("  \n")), QStringLiteral("Run all"));
    EXPECT_EQ(runButtonTitleWithShortcut(QStringLiteral("Cancel"), QStringLiteral(" Ctrl+Return ")),
              QStringLiteral("Cancel Ctrl+Return"));

    // Case, outer white space and the closing semicolon are ignored, but the rest must match as a
    // whole, so "rates" is no special text. The length limit counts the untrimmed text: "rate;"
    // padded to 41 characters is refused.
    EXPECT_EQ(specialTextForQuery(QStringLiteral("  RaTe;\n")), SpecialText::Rate);
    EXPECT_EQ(specialTextForQuery(QStringLiteral("screenshot")), SpecialText::Screenshot);
    EXPECT_EQ(specialTextForQuery(QStringLiteral("rates")), SpecialText::None);
    // Longer than 40 characters: run as SQL.
    EXPECT_EQ(specialTextForQuery(QStringLiteral("rate;").leftJustified(41, QLatin1Char(' '))), SpecialText::None);
    EXPECT_TRUE(QBIsStringEqualCaseInsensitive(QString(), QStringLiteral("")));
    // Case is compared character by character: "ß" is not expanded to "SS".
    EXPECT_FALSE(QBIsStringEqualCaseInsensitive(QStringLiteral("Straße"), QStringLiteral("STRASSE")));
}

// Each grid gives the height it wants and whether it has finished; then come the divider
// thickness, the space available and the list to fill. The result is the total height, and the
// list is replaced on each call, down to empty for no grids.
TEST(QBResultStacking, StackingHeightsAndDividers)
{
    using namespace QBResultStacking;
    QList<double> heights;
    // One running grid in 500 points: it takes them all.
    EXPECT_EQ(calculateRectAndSizes({{0, false}}, 1, 500, &heights), 500);
    EXPECT_EQ(heights, (QList<double>{500}));
    // Two finished grids asking for 200 and nothing, at 600.
    EXPECT_EQ(calculateRectAndSizes({{200, true}, {0, true}}, 1, 600, &heights), 600);
    EXPECT_EQ(heights, (QList<double>{200, 400}));
    EXPECT_EQ(dividerPositions(heights, 2), (QList<double>{200}));
    // Three running grids at 400 do not fit: nothing is shared, the view scrolls.
    EXPECT_EQ(calculateRectAndSizes({{0, false}, {0, false}, {0, false}}, 1, 400, &heights), 452);
    // Each grid gets at least 150 points, and each after the first also carries its 1 point
    // divider: 150 + 151 + 151 = 452, more than the 400 available. Pane sizes leave the dividers
    // out again, as in 301 - 150 - 1 = 150.
    EXPECT_EQ(heights, (QList<double>{150, 151, 151}));
    EXPECT_EQ(dividerPositions(heights, 3), (QList<double>{150, 301}));
    EXPECT_EQ(paneSizesForDividers({150, 301}, 3, 1, 452), (QList<int>{150, 150, 150}));
    // A finished grid of exactly 150 points shares free space; an uneven rest is dropped.
    EXPECT_EQ(calculateRectAndSizes({{150, true}, {0, false}, {0, false}}, 0, 550, &heights), 550);
    // 550 / 3 is cut to 183, so the heights add up to 549 while the returned total stays 550.
    EXPECT_EQ(heights, (QList<double>{183, 183, 183}));
    EXPECT_EQ(calculateRectAndSizes({}, 1, 500, &heights), 0);
    EXPECT_TRUE(heights.isEmpty());
}

TEST(QBDecliningPromptDelegate, DeclinesEveryQuestionAndSaysWhich)
{
    const auto delegate = std::make_shared<QBDecliningPromptDelegate>();
    QBDecliningPromptDelegate* prompts = delegate.get();
    EXPECT_TRUE(prompts->declinedQuestion().isEmpty());
    EXPECT_EQ(prompts->explainError(QStringLiteral("Access denied")), QStringLiteral("Access denied"));

    QBChilkatSSHTunnelHelper tunnel;
    // Empty until the callback runs, so the check for false also proves that an answer came, and
    // came before the call returned.
    std::optional<bool> trusted;
    ASSERT_TRUE(prompts->sshTunnelVerifyHostFingerprint(tunnel, QStringLiteral("SHA256:abc"),
                                                        QStringLiteral("db.example"), 22,
                                                        [&](bool trust) { trusted = trust; }));
    EXPECT_EQ(trusted, false);
    EXPECT_TRUE(prompts->declinedQuestion().contains(QStringLiteral("db.example:22")));
    EXPECT_TRUE(prompts->explainError(QStringLiteral("SSH server host key / fingerprint could not be verified."))
                    .startsWith(QStringLiteral("SSH server host key / fingerprint could not be verified. The SSH host key")));

    bool answered = false;
    // Starts with a value so that the callback has to clear it: no password is the refusal.
    std::optional<QString> password = QStringLiteral("unset");
    ASSERT_TRUE(prompts->sshTunnelRequestPasswordForUser(tunnel, QStringLiteral("deploy"),
                                                         [&](std::optional<QString> value) {
                                                             answered = true;
                                                             password = value;
                                                         }));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(password.has_value());
    EXPECT_TRUE(prompts->declinedQuestion().contains(QStringLiteral("deploy")));
}
