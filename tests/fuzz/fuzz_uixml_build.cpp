// The GUI built from a UI file of any bytes, over the program's own classes
// and resources and the real binding with SDL's headless video driver.
//
// Every input ends in windows or in the builder's report: an Error of
// severity 0.5 whose text is "Error opening file " + name + "!\n" and then the
// cause, which is the reader's failure, a generic exception of the program
// or one of the three runtime exceptions a file can cause (Subscript for a
// class or name shorter than its quotes, ControlDestroyed for an end tag with
// nothing open, BackendError for a visible window of no size). Any other end
// is a finding, and so is, after a successful build:
//   - a failure while the windows are drawn;
//   - a saved file that does not build again, or that saves other bytes
//     than it holds;
//   - a bitmap or font still held once the windows are destroyed.
//
// The windows a file asks for are capped at 256 x 256 pixels here (a larger
// one fails with the harness's own generic exception): a window's background
// is rendered for its size, which costs the fuzzer its speed, not the builder
// anything it would find.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "controls/app_config.h"
#include "controls/control_classes.h"
#include "controls/control_registry.h"
#include "controls/control_services.h"
#include "controls/image_pools.h"
#include "errors/exceptions.h"
#include "errors/report.h"
#include "errors/text_output.h"
#include "fuzz_support.h"
#include "sdl/sdl_binding.h"
#include "toolkit/event_system.h"
#include "toolkit/toolkit.h"
#include "toolkit/ui_request.h"
#include "toolkit/window_system.h"
#include "uixml/uixml_builder.h"
#include "uixml/uixml_writer.h"

using namespace mekalo;

namespace {

constexpr std::int32_t kLargestWindow = 256;

[[noreturn]] void finding(const std::string& what, const std::string& text = "") {
    std::fprintf(stderr, "%s\n%s\n", what.c_str(), text.c_str());
    std::abort();
}

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Once per process: SDL's video on the headless driver, and a folder of its
// own holding a copy of the program's resources, named by absolute paths
// (libFuzzer reads its corpus relative to the working directory, which
// stays).
struct Process {
    Process() : sdl(SDLFuncs::LogFiles::Skip) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        char made[] = "/tmp/mekalo-uixml-build-XXXXXX";
        if (!::mkdtemp(made)) finding("no folder of its own");
        dir = made;
        static const std::string removeAtExit = dir;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        std::filesystem::copy(MEKALO_UI_DATA_DIR, dir, std::filesystem::copy_options::recursive);
        config.emplace();
        config->insert(std::string(kLookAndFeelKey), dir + "/lf/qor/");
        config->insert(std::string(kFontsKey), dir + "/fonts/");
        if (sdl.mltSDL_Init(0x20) < 0) finding("SDL's dummy video driver does not start");
    }
    std::string file(const char* name) const { return dir + "/" + name; }

    SDLFuncs::SdlBinding sdl;
    std::string dir;
    std::optional<AppConfig> config;
};

// The GUI's owner objects, made afresh for every input as the start-up makes
// them, with the window classes capped.
struct Gui {
    explicit Gui(Process& p) : sdl(p.sdl), pools(p.sdl, p.config) {
        registerControlClasses(classes, services);
        for (const char* name : {"QorWindow", "QorNoBackgroundWindow"}) {
            const TopLevelClass real = *findTopLevelClass(classes.topLevel, name);
            registerTopLevelClass(classes.topLevel, name, [real](bool visible, const IRect2D& rect) {
                if (rect.w > kLargestWindow || rect.h > kLargestWindow)
                    throw EGeneric::of("Fuzz", "a window larger than the harness draws");
                return real(visible, rect);
            });
        }
        toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
    }
    ~Gui() {
        for (const UIControlID& w : windows.topLevelWindows()) toolkit.destroyControl(w);
    }

    SDLFuncs::Binding& sdl;
    Toolkit toolkit;
    StringOutput bugReports;
    TargetCell bugs{target::ToStream{&bugReports}};
    std::vector<std::string> jobFailures;
    WindowSystem windows{toolkit, sdl, bugs, [this](const Exn& e) { jobFailures.push_back(exnToText(e)); }};
    EventSystem events{toolkit, windows, sdl};
    ImagePools pools;
    ControlServices services{events, pools};
    ControlClasses classes;
    TargetCell raise{target::RaiseError{}};
};

// The texts a bad file may end in, after "Error opening file " + name + "!\n\n".
bool isOwnFailure(std::string_view cause) {
    const std::string_view exception = "The exception which caused this:\n";
    if (cause == "The error which caused this:\nError parsing UIXML file!\n") return true;
    if (!cause.starts_with(exception)) return false;
    cause.remove_prefix(exception.size());
    if (cause.starts_with("Generic exception of type ")) return true;
    for (const char* name : {"Subscript", "ControlDestroyed", "BackendError"}) {
        if (cause == std::string("Software bug: Unanticipated exception of type: ") + name +
                         " raised with the following message: " + name)
            return true;
    }
    return false;
}

// Builds the file; the windows, or none for a failure the file may cause.
std::optional<std::vector<UIControlID>> build(Gui& gui, const std::string& fileName) {
    try {
        return UIXML::buildGuiFromFile(fileName, UIXML::GuiBuildContext{gui.toolkit, gui.classes}, gui.raise);
    } catch (const Error& e) {
        const std::string context = "Error opening file " + fileName + "!\n\n";
        if (e.severity != kSeverityGuiFile || !e.message.starts_with(context) ||
            !isOwnFailure(std::string_view(e.message).substr(context.size())))
            finding("the builder ended in a text of no failure a file may cause", e.message);
    } catch (const Exn& e) {
        finding("the builder raised past its report", exnToText(e));
    }
    return std::nullopt;
}

void drawAll(Gui& gui) {
    gui.windows.runWindowJobs(gui.windows.windowJobs());
    if (!gui.jobFailures.empty()) finding("drawing the built windows failed", gui.jobFailures.front());
}

// Saves the windows; the text saved, or none when no control has a name.
std::optional<std::string> save(Gui& gui, const std::string& fileName) {
    try {
        if (!UIXML::saveGuiToFile(gui.toolkit, UIXML::windowsInCreationOrder(gui.windows), fileName))
            return std::nullopt;
    } catch (const Exn& e) {
        finding("saving a built GUI failed", exnToText(e));
    }
    return readFile(fileName);
}

// The saved text with the rectangle of every OK dialog left out. A dialog
// lays its message out for the width it was made with and places itself
// only when its message changes height, so one that a file puts into a
// parent that places its children (a tab book, a frame) may be saved at
// another place from one start to the next. The program's own files hold no
// dialog; everything else of the file must be the same.
std::string withoutDialogPlaces(const std::string& text) {
    static const std::regex place("boundingbox='[^']*'");
    std::string out;
    std::size_t from = 0;
    while (from < text.size()) {
        // A value holds no raw "<", so every "<" starts an item.
        std::size_t to = text.find('<', from + 1);
        if (to == std::string::npos) to = text.size();
        const std::string item = text.substr(from, to - from);
        out += item.find("class='\"QorOKDialog\"'") == std::string::npos ? item : std::regex_replace(item, place, "");
        from = to;
    }
    return out;
}

void destroyAll(Gui& gui) {
    for (const UIControlID& w : gui.windows.topLevelWindows()) gui.toolkit.destroyControl(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Process* process = new Process();
    static const std::string input = process->file("ui.uixml"), saved = process->file("saved.uixml"),
                             again = process->file("again.uixml");
    writeFile(input, fuzz::asText(data, size));
    {
        Gui gui(*process);
        if (build(gui, input)) {
            drawAll(gui);
            if (const std::optional<std::string> first = save(gui, saved)) {
                destroyAll(gui);
                if (!build(gui, saved)) finding("a saved file does not build", *first);
                drawAll(gui);
                const std::optional<std::string> second = save(gui, again);
                if (!second || withoutDialogPlaces(*second) != withoutDialogPlaces(*first))
                    finding("a saved file saves other bytes", *first + "\n---\n" + second.value_or(""));
            }
        }
        destroyAll(gui);
        StringOutput leftOver;
        drainPoolsAtEnd(gui.pools, leftOver);
        if (!leftOver.text().empty()) finding("bitmaps or fonts still held after the windows went", leftOver.text());
    }
    return 0;
}
