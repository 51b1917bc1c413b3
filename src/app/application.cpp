#include "app/application.h"

#include "app/convert_action.h"
#include "app/message_area_output.h"
#include "controls/control_classes.h"
#include "errors/program_frame.h"
#include "toolkit/ui_request.h"

namespace mekalo {

RegisteredControlClasses::RegisteredControlClasses(ControlServices& services) {
    registerControlClasses(*this, services);
}

Application::Application(SDLFuncs::Binding& sdl, ReportCells& cells, TextOutput& standardOutput,
                         DialogRoute& dialogRoute)
    : sdl(sdl),
      cells(cells),
      standardOutput(standardOutput),
      dialogRoute(dialogRoute),
      windows(toolkit, sdl, cells.bugTarget, [this](const Exn& e) { reportExceptionInDialog(this->dialogRoute, e); }),
      events(toolkit, windows, sdl),
      pools(sdl, appConfig),
      services(events, pools),
      classes(services),
      okDialogs(services, classes),
      access(cells),
      ribRoutes(cells.lineTarget),
      slTables(slBuildTables()) {
    // Every control redraws itself when it is made, moved, shown or hidden,
    // and the area of a destroyed one (a closed dialog) is drawn again.
    toolkit.controlCreatedRequests().push_back(request::ObserveOrigin{});
    toolkit.controlDestroyedRequests().push_back(request::InvalidateOrigin{});
    toolkit.requests().setHandler<request::Convert>(
        [](const request::Convert& r, const UIControlID&) { convertAction(*r.state); });
}

// The windows go first: their controls' cleanups give back images and fonts
// and refer to the event system and the classes' services.
Application::~Application() {
    progress.setRoute(nullptr);
    for (const UIControlID& w : windows.topLevelWindows()) toolkit.destroyControl(w);
}

MekaloConverter::ConversionEnvironment Application::conversionEnvironment() {
    return {cells, access, progress, standardOutput, ribRoutes, ribTokens, slTables};
}

}  // namespace mekalo
