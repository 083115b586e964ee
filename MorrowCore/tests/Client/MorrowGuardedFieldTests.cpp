/*
 * Stresses values shared between threads, first in MorrowGuardedField alone and then in the
 * MorrowDBC connection details. Writer threads switch each value between two known states while
 * reader threads take copies and check that each copy is one of the two. runReadersAndWriters
 * starts the threads, joins them and returns the number of bad reads, which has to be zero.
 */
#include "Client/MorrowDBC.h"
#include "Client/MorrowGuardedField.h"

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the writers for a fixed number of rounds and the readers until the
// writers are done; answers how many reads saw something never written.
int runReadersAndWriters(int writerCount, int readerCount, const std::function<void(int round)>& write,
                         const std::function<bool()>& readIsWhole)
{
    // Both counters are atomic because all threads touch them, and they are locals captured by
    // reference, which holds only because every thread is joined before the function returns.
    std::atomic<int> writersLeft{writerCount};
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < writerCount; ++w) {
        threads.emplace_back([&] {
            for (int round = 0; round < 2000; ++round)
                write(round);
            // Counted down once per writer, after its last round, so the readers keep going until
            // the slowest writer is done.
            writersLeft.fetch_sub(1);
        });
    }
    for (int r = 0; r < readerCount; ++r) {
        threads.emplace_back([&] {
            while (writersLeft.load() > 0) {
                if (!readIsWhole())
                    torn.fetch_add(1);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    return torn.load();
}

} // namespace

TEST(MorrowGuardedFieldConcurrencyTests, ReadersSeeOnlyWholeValuesWhileWritersReplaceThem)
{
    // Two values unlike in length and content: a read torn between them, or
    // of a value freed under it, shows as neither.
    const QString shortText(3, u'a');
    // At 4096 characters against 3, a length from one value paired with the content of the other
    // would match neither text.
    const QString longText(4096, u'b');
    const QVariantMap shortMap{{QStringLiteral("k"), shortText}};
    const QVariantMap longMap{{QStringLiteral("k"), longText}, {QStringLiteral("l"), 1}};
    MorrowGuardedField<QString> text(shortText);
    MorrowGuardedField<QVariantMap> map(shortMap);
    MorrowGuardedField<std::shared_ptr<const QString>> pointer(std::make_shared<const QString>(shortText));

    const int torn = runReadersAndWriters(
        2, 3,
        [&](int round) {
            // Even rounds write the short values and odd rounds the long ones, so round 0 repeats
            // the starting state and round 1 makes the first change.
            const bool odd = round % 2;
            text.set(odd ? longText : shortText);
            map.set(odd ? longMap : shortMap);
            pointer.set(std::make_shared<const QString>(odd ? longText : shortText));
        },
        [&] {
            // Each field is copied once and judged on its own. The three set calls are not one
            // step, so a long text beside a short map is a valid read.
            const QString t = text.get();
            const QVariantMap m = map.get();
            const auto p = pointer.get();
            return (t == shortText || t == longText) && (m == shortMap || m == longMap) && p
                   && (*p == shortText || *p == longText);
        });
    EXPECT_EQ(torn, 0);
}

TEST(MorrowGuardedFieldConcurrencyTests, ConnectionDetailsFollowAPasswordChangeWhileTabsReadThem)
{
    // The password handler runs on whichever thread posts; tabs read and copy
    // the details meanwhile.
    const auto dbc = std::make_shared<MorrowDBC>();
    dbc->setConnectionId(QStringLiteral("conn"));
    dbc->setPassword(QStringLiteral("old"));
    dbc->setDatabase(QStringLiteral("archive"));
    const QString longPassword(1024, u'p');
    const int torn = runReadersAndWriters(
        2, 2,
        [&](int round) {
            // The post is addressed by the connection id set above. Even rounds send the password
            // the details started with, odd rounds the 1024-character one.
            MorrowDBC::postPasswordChangedNotification(QStringLiteral("conn"),
                                                       round % 2 ? longPassword : QStringLiteral("old"));
            dbc->setDatabase(round % 2 ? QStringLiteral("sales") : QStringLiteral("archive"));
        },
        [&] {
            // The password is read through a copy and the database from the shared object, so
            // copying and direct reading are both exercised against the writers.
            const auto copy = dbc->copyWithZone();
            const QString password = copy->password();
            const QString database = dbc->database();
            return (password == longPassword || password == QStringLiteral("old"))
                   && (database == QStringLiteral("sales") || database == QStringLiteral("archive"));
        });
    EXPECT_EQ(torn, 0);
}
