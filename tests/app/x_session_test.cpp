// The program as a person uses it, in a real X server: started by
// scripts/run, a folder typed into its field, a source file and "Convert"
// clicked with the pointer. The window is photographed after the conversion;
// then a scale no real holds is typed and refused.
//
// The X server (Xvfb), xdotool, xwd and ImageMagick are Debian's; when one is
// missing the test asks scripts/install-deps --x-test for it, and is skipped,
// saying so, only when that cannot install it.
//
// MEKALO_SCREENSHOT=path.png keeps the picture there too (docs/main-window.png
// is made this way); otherwise it stays in the test's temporary folder.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_support.h"
#include "app/read_back.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

using namespace test;
using namespace std::chrono_literals;

const std::filesystem::path kSourceDir = MEKALO_SOURCE_DIR;
// ImageMagick as Debian installs it.
const char* const kConvert = "/usr/bin/convert";

bool haveXTools() {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwd", kConvert})
        if (::access(tool, X_OK) != 0) return false;
    return true;
}

// The X server on a display of its own, ready once its number is known.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        server_ = std::make_unique<StartedProgram>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3",
                                                                            "-screen", "0", "1024x768x24", "-nolisten",
                                                                            "tcp", "-noreset"},
                                                   "/", Environment{}, fds[1]);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~XServer() {
        if (server_) server_->signal(SIGTERM);
    }

    // "" when the server did not start.
    const std::string& display() const { return display_; }

private:
    std::unique_ptr<StartedProgram> server_;
    std::string display_;
};

class XSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveXTools()) runToEnd({(kSourceDir / "scripts/install-deps").string(), "--x-test"}, kSourceDir);
        if (!haveXTools())
            GTEST_SKIP() << "Xvfb, xdotool, xwd and ImageMagick are needed and could not be installed "
                            "(scripts/install-deps --x-test)";
        MEKALO_REQUIRE_FIXTURES();
        ASSERT_FALSE(x.display().empty()) << "the X server did not start";
    }

    // An X tool on the server's display; it must succeed.
    std::string tool(std::vector<std::string> argv) {
        const ProgramRun run = runToEnd(std::move(argv), work.path(), {{}, {"DISPLAY=" + x.display()}});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        tool(std::move(args));
    }
    // A click at a point of the window (its top-left corner is the screen's:
    // there is no window manager to move it).
    // The server takes the move before the press, so the press lands there.
    void clickAt(int x, int y) {
        xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        std::this_thread::sleep_for(100ms);
    }
    template <class Condition>
    static bool waitFor(Condition&& condition, std::chrono::milliseconds limit = 20s) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(50ms);
        }
        return condition();
    }

    // Waits until the process uses no processor time for a while: it has
    // done what the last event asked and waits for the next.
    static bool waitUntilIdle(pid_t pid) {
        auto cpuTicks = [pid] {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string text((std::istreambuf_iterator<char>(stat)), {});
            std::istringstream fields(text.substr(text.rfind(')') + 2));
            std::string field;
            long long ticks = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i)
                if (i >= 14) ticks += std::stoll(field);  // user and system time
            return ticks;
        };
        long long before = cpuTicks();
        int quiet = 0;
        for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            const long long now = cpuTicks();
            quiet = now - before <= 1 ? quiet + 1 : 0;
            if (quiet == 3) return true;
            before = now;
        }
        return false;
    }

    // The window, 800 x 600 at the screen's corner, as a PNG file.
    void photograph(const std::filesystem::path& png) {
        tool({"/bin/sh", "-c",
              "xwd -root -silent | " + std::string(kConvert) + " xwd:- -crop 800x600+0+0 +repage -strip " +
                  png.string()});
    }
    // The window's last 40 rows, below the messages, as raw RGB bytes: a
    // dialog whose OK is under the pointer at the Convert button covers them.
    std::string bottomStrip() {
        return tool({"/bin/sh", "-c",
                     "xwd -root -silent | " + std::string(kConvert) + " xwd:- -crop 800x40+0+560 +repage rgb:-"});
    }

    XServer x;
    TempDir work;
};

TEST_F(XSession, APersonConvertsAFileWithThePointer) {
    // The user keeps objects in a folder of the run directory, and types its
    // name relative to it (the program runs there).
    const std::filesystem::path dataHome = work / "data";
    const std::filesystem::path runDir = dataHome / "mekalo-converter";
    const std::filesystem::path models = runDir / "models";
    std::filesystem::create_directories(models);
    std::filesystem::copy_file(fixturesDir() / "lwo2/cube.lwo", models / "cube.lwo");

    // The pointer rests where the first start's notice will put its OK button.
    xdotool({"mousemove", "400", "300"});
    // The tests' dummy video driver would keep the window off the server.
    StartedProgram program(
        {(kSourceDir / "scripts/run").string()}, work.path(),
        {{"SDL_VIDEODRIVER"},
         {"DISPLAY=" + x.display(), "XDG_DATA_HOME=" + dataHome.string(),
          std::string("MEKALO_PROGRAM=") + MEKALO_PROGRAM,
          // In the sanitizer build: what the X library keeps is not ours.
          "LSAN_OPTIONS=print_suppressions=0:suppressions=" + (kSourceDir / "tests/app/x11_leaks.supp").string()}});
    ASSERT_TRUE(waitFor([&] {
        return !runToEnd({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "Mekalo Converter"}, work.path(),
                         {{}, {"DISPLAY=" + x.display()}})
                    .out.empty();
    })) << "no window";
    // scripts/run prepared the run directory from data/ui.
    EXPECT_TRUE(std::filesystem::exists(runDir / "originalui.uixml"));
    EXPECT_TRUE(std::filesystem::exists(runDir / "fonts/FontLucida14ASCII.bmp"));
    ASSERT_TRUE(waitUntilIdle(program.pid()));  // built, wired and drawn

    clickAt(400, 300);  // OK on the notice of the first start
    clickAt(230, 45);   // the folder field
    xdotool({"type", "--delay", "15", "models"});
    ASSERT_TRUE(waitUntilIdle(program.pid()));
    clickAt(80, 74);    // the first row of the file list: cube.lwo
    clickAt(600, 76);   // the third output format: Unreal Brush T3D
    clickAt(714, 576);  // Convert

    const std::filesystem::path output = models / "cube.t3d";
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(output); }, 10s)) << "nothing was converted";
    ASSERT_TRUE(waitUntilIdle(program.pid()));

    // The output reads back: the program's own importer takes it.
    EXPECT_EQ(facesIn(output), facesIn(models / "cube.lwo"));

    // The picture of the window.
    const std::filesystem::path picture = work / "main-window.png";
    photograph(picture);
    ASSERT_TRUE(std::filesystem::exists(picture));
    if (const char* keep = std::getenv("MEKALO_SCREENSHOT"))
        std::filesystem::copy_file(picture, keep, std::filesystem::copy_options::overwrite_existing);

    // A scale beyond the range of the reals is refused in a dialog before any
    // file is opened; its OK comes under the pointer, as near as the screen
    // allows, and the window is as it was once it is closed.
    clickAt(605, 134);  // the end of the scale's text, "1"
    xdotool({"type", "--delay", "15", "e999"});
    clickAt(600, 42);  // the first output format: RenderMan RIB
    ASSERT_TRUE(waitUntilIdle(program.pid()));
    const std::string before = bottomStrip();
    clickAt(714, 576);  // Convert
    ASSERT_TRUE(waitUntilIdle(program.pid()));
    const std::string withDialog = bottomStrip();
    photograph(work / "scale-refused.png");
    EXPECT_TRUE(withDialog != before) << "no dialog";
    clickAt(475, 575);  // its OK
    ASSERT_TRUE(waitUntilIdle(program.pid()));
    EXPECT_TRUE(bottomStrip() == before) << "the dialog stayed";
    EXPECT_FALSE(std::filesystem::exists(models / "cube.rib"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(models), std::filesystem::directory_iterator()), 2);

    // Told to end, it stores the settings and ends with status 0.
    program.signal(SIGTERM);
    const ProgramRun run = program.wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(readFileBytes(runDir / "ui.uixml").find("directory='\"models\"'"), std::string::npos);
    EXPECT_NE(readFileBytes(runDir / "ui.uixml").find("text='\"1e999\"'"), std::string::npos);
}

}  // namespace
}  // namespace mekalo
