/*
 * Supplies the GuiFiles pair that builds windows from a UI description file through the toolkit
 * and the registered control classes, and saves the windows back in creation order.
 */
#include "app/application.h"
#include "app/gui_session.h"
#include "uixml/uixml_builder.h"
#include "uixml/uixml_writer.h"

namespace mekalo {

GuiFiles uixmlGuiFiles() {
    return {[](Application& app, const std::string& fileName) {
                UIXML::buildGuiFromFile(fileName, {app.toolkit, app.classes}, app.cells.errorTarget);
            },
            [](Application& app, const std::string& fileName) {
                UIXML::saveGuiToFile(app.toolkit, UIXML::windowsInCreationOrder(app.windows), fileName);
            }};
}

}  // namespace mekalo
