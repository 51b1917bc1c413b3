// The program as the user meets it, under SDL's dummy video driver, in a run
// directory made from data/ui in a temporary folder:
//
//   BM_StartUpToFirstFrame  the window system started, the program's owner
//                           objects made, the GUI built from the stored
//                           ui.uixml and wired, and its first frame drawn
//                           and presented (an ordinary start: the settings
//                           and the rendered background stored by an earlier
//                           run). Target: under 100 ms.
//   BM_FirstStartEver       the same with nothing stored: the background is
//                           rendered and written, the layout comes from
//                           originalui.uixml with its notice.
//   BM_ConvertButton/FORMAT a click on "Convert" through the event loop: a
//                           250,000-quad LWO2 (make_quad_grid) converted, each
//                           progress line appended to the message area and
//                           drawn at once.
//   BM_ConvertFile/FORMAT   the convert_file program on the same file, a
//                           process per run. Target: the button within 1.2
//                           times this.
//
// What is made by the runs stays in the temporary folder, which is removed
// at the end.

#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/gui_session.h"
#include "controls/image_pools.h"
#include "errors/program_frame.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "sdl/sdl_binding.h"
#include "sdl/support/test_events.h"
#include "toolkit/ui_value.h"

namespace mekalo {
namespace {

namespace fs = std::filesystem;

constexpr int kQuads = 250'000;

// Dialogs are not expected: one would be a failure of the run.
class FailingDialogs final : public DialogRoute {
public:
    void reportInDialog(const std::string& message) override {
        std::fprintf(stderr, "unexpected dialog: %s\n", message.c_str());
        std::abort();
    }
};

// Shows nothing: the first start's notice.
class SilentDialogs final : public DialogRoute {
public:
    explicit SilentDialogs(Application*& app) : app_(app) {}
    void reportInDialog(const std::string& message) override { app_->okDialogs.reportInDialog(message); }

private:
    Application*& app_;
};

fs::path gRunDir;  // the run directory (the working directory)
fs::path gModels;  // where the grid is

int runChild(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A running program: window system, owner objects and GUI.
struct RunningGui {
    explicit RunningGui(DialogRoute& dialogs) : cells(out) {
        if (sdl.mltSDL_Init(kSdlInitVideo) < 0) std::abort();
        app = std::make_unique<Application>(sdl, cells, out, dialogs);
        switchToGuiTargets(cells, dialogs);
    }
    ~RunningGui() {
        app.reset();  // the windows go first
        sdl.mltSDL_Quit();
    }
    void start() {
        startGui(*app, files);
        app->windows.runWindowJobs(app->windows.windowJobs());  // the first frame
    }
    void end() {
        endGui(*app, files);
        drainPoolsAtEnd(app->pools, out);
    }
    UIControlID named(const std::string& name) {
        return app->events.findByName(app->windows.topLevelWindows().front(), name);
    }
    const UIAttributes& attributes(const std::string& name) { return app->toolkit.getControl(named(name)).attributes; }

    SDLFuncs::SdlBinding sdl{SDLFuncs::LogFiles::Skip};
    StringOutput out;
    ReportCells cells;
    GuiFiles files = uixmlGuiFiles();
    std::unique_ptr<Application> app;
};

// Stores ui.uixml and the background, as a first run leaves them.
void firstRun() {
    Application* app = nullptr;
    SilentDialogs dialogs(app);
    RunningGui gui(dialogs);
    app = gui.app.get();
    gui.start();
    gui.end();
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    FailingDialogs dialogs;
    for (auto _ : state) {
        auto gui = std::make_unique<RunningGui>(dialogs);
        gui->start();
        state.PauseTiming();
        gui.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FirstStartEver(benchmark::State& state) {
    const fs::path stored = gRunDir / "stored";
    fs::create_directory(stored);
    for (auto _ : state) {
        state.PauseTiming();
        fs::rename(gRunDir / kUserGuiFile, stored / kUserGuiFile);
        fs::rename(gRunDir / "lf/qor/QorWindowBackground.bmp", stored / "QorWindowBackground.bmp");
        Application* app = nullptr;
        SilentDialogs dialogs(app);
        state.ResumeTiming();
        auto gui = std::make_unique<RunningGui>(dialogs);
        app = gui->app.get();
        gui->start();
        state.PauseTiming();
        gui.reset();
        fs::rename(stored / kUserGuiFile, gRunDir / kUserGuiFile);
        fs::rename(stored / "QorWindowBackground.bmp", gRunDir / "lf/qor/QorWindowBackground.bmp");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStartEver)->Unit(benchmark::kMillisecond)->UseRealTime();

struct Format {
    const char* displayName;
    const char* key;
    const char* output;
};
const Format kFormats[] = {{"LightWave 6 and above", "LWO2", "grid-out.lwo"},
                           {"RenderMan RIB", "RIB", "grid.rib"},
                           {"Unreal Brush T3D", "Unreal.T3D", "grid.t3d"}};

void BM_ConvertButton(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    state.SetLabel(f.key);
    FailingDialogs dialogs;
    RunningGui gui(dialogs);
    gui.start();
    // The settings convert_file starts from (the converter's default controls).
    castNString(gui.attributes("currentdirectory").get("text"))->set(gModels.string());
    const StringsCell& files = *castNStrings(gui.attributes("sourcefiles").get("strings"));
    for (std::int32_t i = 0; i < files.count(); ++i)
        if (files.readAt(i) == "grid.lwo")
            castNBools(gui.attributes("sourcefiles").get("selectableitems"))->writeAt(i, true);
    const StringsCell& formats = *castNStrings(gui.attributes("outputformats").get("strings"));
    for (std::int32_t i = 0; i < formats.count(); ++i)
        if (formats.readAt(i) == f.displayName) castNInt(gui.attributes("outputformats").get("selectedindex"))->set(i);
    castNString(gui.attributes("destfilename").get("text"))->set(f.output);
    castNString(gui.attributes("scale").get("text"))->set("0");
    castNString(gui.attributes("texturewidth").get("text"))->set("512");
    castNString(gui.attributes("textureheight").get("text"))->set("512");
    const IRect2D button = gui.app->toolkit.getControl(gui.named("convert")).boundingbox->get();
    const int x = button.x + button.w / 2, y = button.y + button.h / 2;
    for (auto _ : state) {
        test::pushEvent(test::mouseButtonDown(1, x, y));
        test::pushEvent(test::mouseButtonUp(1, x, y));
        test::pushEvent(test::quitEvent());
        runEventLoop(*gui.app);
    }
    const std::string messages = castNString(gui.attributes("messages").get("text"))->get();
    if (!messages.ends_with("Done!\n")) {
        std::fprintf(stderr, "the conversion did not end with Done!:\n%s\n", messages.c_str());
        std::abort();
    }
}
BENCHMARK(BM_ConvertButton)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ConvertFile(benchmark::State& state) {
    const Format& f = kFormats[state.range(0)];
    state.SetLabel(f.key);
    for (auto _ : state) {
        if (runChild({CONVERT_FILE_PATH, (gModels / "grid.lwo").string(), f.key, (gModels / f.output).string()}) != 0)
            std::abort();
    }
}
BENCHMARK(BM_ConvertFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace mekalo

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    char pattern[] = "/tmp/mekalo-app-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    mekalo::gRunDir = root / "run";
    mekalo::gModels = root / "models";
    fs::copy(MEKALO_UI_DATA_DIR, mekalo::gRunDir, fs::copy_options::recursive);
    fs::create_directory(mekalo::gModels);
    if (mekalo::runChild(
            {MAKE_QUAD_GRID_PATH, std::to_string(mekalo::kQuads), (mekalo::gModels / "grid.lwo").string()}) != 0)
        return 1;
    fs::current_path(mekalo::gRunDir);
    mekalo::firstRun();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path(root.parent_path());
    fs::remove_all(root);
    return 0;
}
