/*
 * Checks that the router starts on Navigation and emits moduleChanged for real changes alone:
 * setting the current module again or giving an unknown id leaves the count as it was.
 */
#include "App/AppRouter.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

TEST(AppRouterTest, StartsOnNavigationAndPublishesOnlyChanges)
{
    AppRouter router;
    // Attached before the first set, since a spy counts only what is emitted after it is built.
    QSignalSpy changes(&router, &AppRouter::moduleChanged);
    EXPECT_EQ(router.module(), AppModule::Case::Navigation);
    router.setModule(AppModule::Case::Navigation);
    EXPECT_EQ(changes.count(), 0);
    router.setModule(AppModule::Case::Regatta);
    router.setModuleId(QStringLiteral("Offline")); // names no module: ignored
    EXPECT_EQ(changes.count(), 1);
    router.setModuleId(QStringLiteral("offline"));
    EXPECT_EQ(router.moduleId(), QStringLiteral("offline"));
    EXPECT_EQ(changes.count(), 2);
}
