// Writing in place: each kind of output takes what a writer made in the room
// it was given, and only that.

#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "errors/text_output.h"
#include "report_harness.h"

using namespace mekalo;

namespace {

char* put(char* at, std::string_view text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

TEST(TextOutput, AStringOutputKeepsWhatWasCommitted) {
    StringOutput out;
    out.write("Begin ");
    char* p = out.room(64);
    out.commit(put(p, "Polygon"));
    out.commit(out.room(10));  // nothing made
    out.write("\r\n");
    EXPECT_EQ(out.text(), "Begin Polygon\r\n");
    EXPECT_EQ(out.flushes(), 0);
}

// An output without a buffer of its own gets its room from the base, and the
// commit is one write.
TEST(TextOutput, AnyOtherOutputGetsOneWritePerCommit) {
    test::RecordingOutput out;
    char* p = out.room(32);
    out.commit(put(put(p, "Origin "), "+00000.000000"));
    out.commit(put(out.room(4000), std::string(4000, 'x')));
    ASSERT_EQ(out.events.size(), 2u);
    EXPECT_EQ(out.events[0], "Origin +00000.000000");
    EXPECT_EQ(out.events[1], std::string(4000, 'x'));
}

}  // namespace
