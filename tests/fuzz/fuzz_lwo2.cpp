// The LWO2 importer (reader and scene) on any bytes.
#include "fuzz_support.h"
#include "importers/lwo2_import.h"

using namespace mekalo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::importBytes(data, size, "fuzz.lwo", [](auto&&... args) { LWO2Import::readLWO2(args...); });
}
