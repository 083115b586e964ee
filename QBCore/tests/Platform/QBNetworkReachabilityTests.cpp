/*
 * Feeds reachability levels straight into the monitor and records what it posts to a private
 * notification center. The levels act as a ladder with two thresholds, local and internet, and a
 * notification goes out only for the threshold whose state flips.
 */
#include "Platform/QBNetworkReachability.h"
#include "Platform/QBNotificationCenter.h"

#include <gtest/gtest.h>

TEST(QBNetworkReachabilityTest, PostsOneNotificationPerNotifierThatChanges)
{
    QBNotificationCenter center;
    QList<std::pair<QString, bool>> posted;
    for (const QString& name : {QBLocalNetworkReachabilityChangedNotification, QBInternetReachabilityChangedNotification}) {
        center.addObserver(name, [&posted](const QBNotification& note) {
            posted.append({note.name, note.userInfo.value(QBNetworkReachableKey).toBool()});
        });
    }
    QBNetworkReachability reachability(center);
    using R = QNetworkInformation::Reachability;

    // Local crosses the first threshold only: local turns true while internet stays false, so
    // there is one post.
    reachability.updateReachability(R::Local);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0), std::make_pair(QBLocalNetworkReachabilityChangedNotification, true));

    posted.clear();
    reachability.updateReachability(R::Online);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0), std::make_pair(QBInternetReachabilityChangedNotification, true));

    posted.clear();
    reachability.updateReachability(R::Online);
    // The repeated Online changes nothing, and Site lies below internet but still above local, so
    // the pair of calls yields a single post.
    reachability.updateReachability(R::Site);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0), std::make_pair(QBInternetReachabilityChangedNotification, false));

    posted.clear();
    // Internet was already false after Site, so only local is announced.
    reachability.updateReachability(R::Disconnected);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.at(0), std::make_pair(QBLocalNetworkReachabilityChangedNotification, false));
}
