// The BMP and Targa header readers on any bytes.
#include "fuzz_support.h"
#include "importers/image_headers.h"

using namespace mekalo;

// The four calls share one start position over the raw input bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Harness* h = new fuzz::Harness();
    h->sink.clear();
    InputPosition start = InputPosition::ofBytes(fuzz::asText(data, size));
    fuzz::expectOwnErrorsOnly([&] { ImageResolutions::readBMPResolution(start, "fuzz.bmp", h->cells.errorTarget); });
    fuzz::expectOwnErrorsOnly([&] { ImageResolutions::readTargaResolution(start, "fuzz.tga", h->cells.errorTarget); });
    // The probes run outside expectOwnErrorsOnly, so any exception they raise, even one of the
    // program's own, ends the run as a finding.
    ImageResolutions::probeBMPImage(start);
    ImageResolutions::probeTargaImage(start);
    return 0;
}
