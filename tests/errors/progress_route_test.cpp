/*
 * Checks that a ProgressRoute drops text while no sink is set, forwards it to a set sink without
 * flushing and adding nothing for empty text, and drops text again once the sink is cleared.
 */
#include "errors/progress_route.h"

#include <gtest/gtest.h>

using namespace mekalo;

TEST(ProgressRoute, DiscardsUntilASinkIsSet) {
    ProgressRoute route;
    EXPECT_TRUE(route.discards());
    outF(route, "Reading IFF LWO2 (LightWave3D Object after [6]) file a.lwo \n");  // dropped

    StringOutput messages;
    route.setRoute(&messages);
    EXPECT_FALSE(route.discards());
    outF(route, "Converting imported data\n");
    outF(route, "");
    outF(route, "Done!\n");
    EXPECT_EQ(messages.text(), "Converting imported data\nDone!\n");
    EXPECT_EQ(messages.flushes(), 0);

    route.setRoute(nullptr);
    outF(route, "lost\n");
    EXPECT_EQ(messages.text(), "Converting imported data\nDone!\n");
}
