#include "importers/importer_frame.h"

#include <vector>

#include "errors/exceptions.h"
#include "importers/get_cs.h"
#include "importers/iff.h"
#include "importers/lwo2_import.h"
#include "importers/lwob_import.h"
#include "importers/t3d_import.h"

namespace mekalo::ImporterFrame {

namespace {

// "FORM", a length that is read but not checked, then the form type. A file
// too short for them is no such file.
bool iffProbe(std::string_view formType, const InputPosition& start) {
    try {
        Read<IFF::ChunkHeader> form = IFF::readChunkHeader(start);
        if (form.value.id != "FORM") return false;
        const double score = GetCs::readChunkId(form.next).value == formType ? 1.0 : 0.0;
        return score == 1.0;
    } catch (const SyntaxError&) {
        return false;
    }
}

// An importer: its content test and its reader. The binary ones look at the
// bytes, the text one at the same bytes taken as text.
struct Importer {
    bool (*probe)(const InputPosition& start);
    MeklValue (*read)(const std::string& fileName, const InputPosition& start, ImportContext& ctx);
};

bool probeText(const InputPosition& start) { return probeT3D(start.rest()); }

MeklValue readText(const std::string& fileName, const InputPosition& start, ImportContext& ctx) {
    return T3DImport::readT3D(fileName, start, ctx);
}

const Importer kBinaryImporters[] = {
    {probeLWOB, LWOBImport::readLWOB},
    {probeLWO2, LWO2Import::readLWO2},
};
const Importer kTextImporters[] = {
    {probeText, readText},
};

}  // namespace

bool probeLWOB(const InputPosition& start) { return iffProbe("LWOB", start); }
bool probeLWO2(const InputPosition& start) { return iffProbe("LWO2", start); }
bool probeT3D(std::string_view text) { return T3DImport::probeT3D(text); }

MeklValue chooseImporter(const std::string& fileName, ImportContext& ctx) {
    // One opening for every pass: the probes and the reader read the same
    // bytes, each from the start.
    const InputPosition start = InputPosition::openFile(fileName);

    for (const Importer& i : kBinaryImporters)
        if (i.probe(start)) return i.read(fileName, start, ctx);
    for (const Importer& i : kTextImporters)
        if (i.probe(start)) return i.read(fileName, start, ctx);

    // The confirming pass: every probe once more, binary acceptors first.
    std::vector<const Importer*> acceptors;
    for (const Importer& i : kBinaryImporters)
        if (i.probe(start)) acceptors.push_back(&i);
    for (const Importer& i : kTextImporters)
        if (i.probe(start)) acceptors.push_back(&i);
    if (acceptors.empty()) throw NoImporterFound();
    if (acceptors.size() > 1) throw MultipleImportersFound();
    return acceptors.front()->read(fileName, start, ctx);
}

}  // namespace mekalo::ImporterFrame
