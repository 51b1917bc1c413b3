#include "importers/importer_frame.h"

#include "errors/exceptions.h"

namespace mekalo::ImporterFrame {

bool probeLWOB(const InputPosition&) { return false; }
bool probeLWO2(const InputPosition&) { return false; }
bool probeT3D(std::string_view) { return false; }

MeklValue chooseImporter(const std::string& fileName, ImportContext&) {
    InputPosition start = InputPosition::openFile(fileName);
    throw NoImporterFound();
}

}  // namespace mekalo::ImporterFrame
