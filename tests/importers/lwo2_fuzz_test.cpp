// The LWO2 importer over mutated objects: whatever the bytes, it gives a
// scene or fails with Error, the program's reported failure. Run in the
// sanitizer build, this also shows that no read leaves the file's bytes and
// no index leaves its array.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "importers/lwo2_file_builder.h"
#include "support/test_support.h"

namespace mekalo {
namespace {

using namespace test::lwo2;

// Small objects that reach every chunk and sub-chunk reader.
std::vector<std::string> seeds() {
    std::vector<std::string> s = {
        form({tags({"A", "B"}), layr(1, {1, 0, 0}, "Root"), pnts({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
              vmap("TXUV", 2, "uv", {{0, {0.5f, 0.5f}}, {2, {1, 0}}}), pols("FACE", {{0, 1, 2}, {2, 1, 0}}),
              ptag("SURF", {{0, 0}, {1, 1}}), vmad("TXUV", 2, "uv", {{0, {0.25f, 0.25f}, 1}}),
              layr(2, {0, 1, 0}, "Child", 1), pnts({{0, 0, 1}}), pols("FACE", {{0}}), clip(1, "C:maps/a.png"),
              surf("A", "",
                   {colr(1, 1, 1), realSub("TRAN", 0.5f),
                    blok("IMAP", 0x80,
                         {idSub("CHAN", "COLR"), u16Sub("ENAB", 1), opac(1),
                          tmap({pointSub("CNTR", {0, 0, 0}), pointSub("SIZE", {1, 1, 1}), pointSub("ROTA", {0, 0, 0}),
                                nameSub("OREF", ""), u16Sub("CSYS", 0)}),
                          u16Sub("PROJ", 5), u16Sub("AXIS", 2), u16Sub("IMAG", 1),
                          subChunk("WRAP", test::Bytes().be16(1).be16(1)), realSub("WRPW", 1), realSub("WRPH", 1),
                          nameSub("VMAP", "uv")})}),
              surf("B", "A", {realSub("DIFF", 1)})}),
    };
    if (test::haveFixtures())
        for (const char* name : {"boxuv.lwo", "box_2uv_1unused.lwo", "hierarchy.lwo", "CellShader.lwo"})
            s.push_back(test::readFileBytes(test::fixturesDir() / "lwo2" / name));
    return s;
}

std::string mutate(std::string bytes, std::mt19937& rng) {
    std::uniform_int_distribution<int> kind(0, 9), byte(0, 255);
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
        const int k = kind(rng);
        if (k < 6) {
            bytes[at(rng)] = static_cast<char>(byte(rng));  // most edits: one byte anywhere
        } else if (k < 8) {
            bytes[at(rng)] = static_cast<char>(k == 6 ? 0xFF : 0x00);  // long indices, zero lengths
        } else if (k == 8) {
            bytes.resize(at(rng));  // cut short
        } else {
            bytes.insert(at(rng), 1, static_cast<char>(byte(rng)));  // out of step
        }
    }
    return bytes;
}

TEST(LWO2Fuzz, MutatedObjectsGiveASceneOrAnError) {
    std::mt19937 rng(20240521);
    int read = 0, failed = 0;
    for (const std::string& seed : seeds()) {
        for (int i = 0; i < 400; ++i) {
            const std::string input = mutate(seed, rng);
            Lwo2Reading r;
            try {
                r.read(input);
                ++read;
            } catch (const Error&) {
                ++failed;
            } catch (const Exn& e) {
                ADD_FAILURE() << "raised " << e.name() << " instead of Error";
            } catch (const std::exception& e) {
                ADD_FAILURE() << "raised a foreign exception: " << e.what();
            }
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace mekalo
