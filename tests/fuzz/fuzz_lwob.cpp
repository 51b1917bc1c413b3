// The LWOB importer (reader and scene) on any bytes.
#include "fuzz_support.h"
#include "importers/lwob_import.h"

using namespace mekalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness* h = new fuzz::Harness();
    h->sink.clear();
    ImportContext ctx = h->importContext();
    const InputPosition start = InputPosition::ofBytes(fuzz::asText(data, size));
    fuzz::expectOwnErrorsOnly([&] { LWOBImport::readLWOB("fuzz.lwo", start, ctx); });
    return 0;
}
