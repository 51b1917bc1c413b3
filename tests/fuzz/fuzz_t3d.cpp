// The T3D importer (probe, parsers and scene) on any text, read from a file.
#include "fuzz_support.h"
#include "importers/t3d_import.h"

using namespace mekalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness* h = new fuzz::Harness();
    h->sink.clear();
    ImportContext ctx = h->importContext();
    const InputPosition start = fuzz::sourceFile(data, size);
    T3DImport::probeT3D(start.rest());
    fuzz::expectOwnErrorsOnly([&] { T3DImport::readT3D("fuzz.t3d", start, ctx); });
    return 0;
}
