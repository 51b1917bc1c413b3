// The LWOB importer (reader and scene) on any bytes.
#include "fuzz_support.h"
#include "importers/lwob_import.h"

using namespace mekalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::importBytes(data, size, "fuzz.lwo", [](auto&&... args) { LWOBImport::readLWOB(args...); });
}
