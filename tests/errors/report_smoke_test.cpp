/*
 * A warning through a fresh ReportCells' line target writes the message with one line end.
 */
#include <gtest/gtest.h>

#include "errors/report.h"

using namespace mekalo;

TEST(Report, SmokeLineTarget) {
    StringOutput out;
    ReportCells cells(out);
    reportMessage(kSeverityWarning, cells.lineTarget, "hello");
    EXPECT_EQ(out.text(), "hello\n");
}
