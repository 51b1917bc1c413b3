/*
 * Parses the appearance chunks of an LWO2 file into records. readClip keeps a clip's number and
 * the neutral file name from its STIL. readSurface collects a surface's name, source and channel
 * values as building fields and hands each BLOK to readBlock, which fills a TextureBlock and
 * passes its TMAP to readTextureMap. Every reader walks its data with IFF::readSubChunks. Its
 * callback reads one sub-chunk through a ByteCursor and returns the position after it, or returns
 * nullopt so the loop skips an ID it does not handle. Each length passed down is the enclosing
 * length minus the bytes its head used.
 */
#include "importers/lwo2_surfaces.h"

#include <optional>
#include <string>

#include "errors/exceptions.h"
#include "errors/int32.h"
#include "importers/iff.h"
#include "importers/lwo2_cursor.h"
#include "importers/neutral_file_names.h"
#include "values/scene_schema.h"

namespace mekalo::LWO2Surfaces {

namespace {

using LWO2::ByteCursor;
using LWO2::endOfData;

using MeklScene::kColor;
using MeklScene::kDiffusion;
using MeklScene::kLuminosity;
using MeklScene::kName;
using MeklScene::kReflectivity;
using MeklScene::kSource;
using MeklScene::kSpecularity;
using MeklScene::kTranslucency;
using MeklScene::kTransparency;

// The channel field of a one-value SURF sub-chunk, or none.
std::optional<FieldName> channelField(const std::string& id) {
    // Only single-value channels are listed here. COLR carries three values and is handled
    // separately in readSurface.
    if (id == "DIFF") return kDiffusion;
    if (id == "LUMI") return kLuminosity;
    if (id == "SPEC") return kSpecularity;
    if (id == "REFL") return kReflectivity;
    if (id == "TRAN") return kTransparency;
    if (id == "TRNL") return kTranslucency;
    return std::nullopt;
}

// The TMAP sub-chunks of a block.
InputPosition readTextureMap(std::int32_t length, const InputPosition& data, LWO2::TextureBlock& block) {
    // Fills the block in place and returns the position the loop reaches after the TMAP
    // sub-chunks, which becomes the end of the TMAP entry itself.
    return IFF::readSubChunks(
        length, data, [&](const IFF::ChunkHeader& h, const InputPosition& d) -> std::optional<InputPosition> {
            ByteCursor c(d);
            if (h.id == "CNTR" || h.id == "SIZE" || h.id == "ROTA") {
                // A point is three 4-byte reals, 12 bytes in all. Whatever the sub-chunk holds
                // beyond them, such as an envelope index, is skipped.
                Point3 p = c.point();
                c.skipRest(Int32::sub(h.length, 12), h.id);
                (h.id == "CNTR" ? block.center : h.id == "SIZE" ? block.size : block.rotation) = p;
            } else if (h.id == "OREF") {
                c.string();  // the reference object plays no part in the scene
            } else if (h.id == "CSYS") {
                block.coordinateSystem = c.u16();
            } else {
                return std::nullopt;
            }
            return endOfData(d, h.length, c);
        });
}

}  // namespace

Read<LWO2::TextureBlock> readBlock(std::int32_t length, const InputPosition& data) {
    LWO2::TextureBlock block;
    ByteCursor head(data);
    // The block type tag comes first. Only blocks tagged IMAP later become textures in
    // layerSurfaces.
    block.typeTag = head.id();
    // The header's length, then its ordinal string. The header's own
    // sub-chunks (CHAN, ENAB, OPAC, AXIS) follow the ordinal and are read in
    // the same loop as the block's, so the length itself is not needed. The
    // ordinal is read as the NUL-terminated string it is: taking a fixed
    // count of bytes would put every block with a longer ordinal (one that
    // places a texture layer between two others) out of step.
    head.u16();
    GetCs::PaddedName ordinal = head.string();
    block.ordinal = std::move(ordinal.name);
    InputPosition end = IFF::readSubChunks(
        Int32::sub(length, Int32::add(6, ordinal.bytesUsed)), head.position(),
        [&](const IFF::ChunkHeader& h, const InputPosition& d) -> std::optional<InputPosition> {
            ByteCursor c(d);
            if (h.id == "CHAN") {
                block.channel = c.id();
            } else if (h.id == "ENAB") {
                std::int32_t v = c.u16();
                // Only 0 and 1 are accepted. The error carries the offset of this sub-chunk's
                // data.
                if (v != 0 && v != 1)
                    throw SyntaxError("Invalid boolean value!", static_cast<std::int64_t>(d.offset()));
                block.enabled = v == 1;
            } else if (h.id == "OPAC") {
                c.u16();  // the opacity type
                block.opacity = c.real();
                // OPAC is a 2-byte type plus a 4-byte real, 6 bytes in all. Anything after them is
                // skipped.
                c.skipRest(Int32::sub(h.length, 6), h.id);
            } else if (h.id == "PROJ") {
                block.projectionMode = c.u16();
            } else if (h.id == "AXIS") {
                block.axis = c.u16();
            } else if (h.id == "IMAG") {
                // IMAG holds a variable-length index. Only its number is kept, as the clip that
                // resolveTextureImages looks up later.
                block.image = c.vx().index;
            } else if (h.id == "WRAP") {
                c.u16();  // the wrap modes are not carried into the scene
                c.u16();
            } else if (h.id == "WRPW" || h.id == "WRPH") {
                c.real();
                // One 4-byte real is read, and the rest of the sub-chunk is skipped.
                c.skipRest(Int32::sub(h.length, 4), h.id);
            } else if (h.id == "VMAP") {
                // Only the map's name is kept. It later picks the texture-coordinate set.
                block.vmap = c.string().name;
            } else if (h.id == "TMAP") {
                // TMAP has sub-chunks of its own. The end that readTextureMap returns replaces the
                // usual endOfData step.
                return readTextureMap(h.length, d, block);
            } else {
                return std::nullopt;
            }
            return endOfData(d, h.length, c);
        });
    return {std::move(block), std::move(end)};
}

Read<LWO2::ClipRecord> readClip(std::int32_t length, const InputPosition& data) {
    LWO2::ClipRecord clip;
    ByteCursor head(data);
    // The clip number is four bytes, so the clip's sub-chunks start 4 bytes in.
    clip.index = head.u32();
    InputPosition end = IFF::readSubChunks(Int32::sub(length, 4), head.position(),
                                           [&](const IFF::ChunkHeader& h,
                                               const InputPosition& d) -> std::optional<InputPosition> {
                                               // Only STIL is read. A clip whose sub-chunks hold no
                                               // STIL keeps the default file name of ClipRecord.
                                               if (h.id != "STIL") return std::nullopt;
                                               ByteCursor c(d);
                                               clip.fileName = lightWaveFileNameToMeklNeutral(c.string().name);
                                               return endOfData(d, h.length, c);
                                           });
    return {std::move(clip), std::move(end)};
}

Read<LWO2::SurfaceRecord> readSurface(std::int32_t length, const InputPosition& data) {
    LWO2::SurfaceRecord surface;
    ByteCursor head(data);
    // Both strings are NUL-terminated. An empty source means the surface has no parent.
    GetCs::PaddedName name = head.string();
    GetCs::PaddedName source = head.string();
    surface.name = name.name;
    surface.source = source.name;
    BFields fields = addStringField(BFields(), kName, name.name);
    fields = addStringField(fields, kSource, source.name);
    // What remains after the two strings, as the string reader counted their bytes, holds the
    // sub-chunks.
    const std::int32_t left = Int32::sub(length, Int32::add(name.bytesUsed, source.bytesUsed));
    InputPosition end = IFF::readSubChunks(
        left, head.position(), [&](const IFF::ChunkHeader& h, const InputPosition& d) -> std::optional<InputPosition> {
            ByteCursor c(d);
            if (h.id == "COLR") {
                double r = c.real();
                double g = c.real();
                double b = c.real();
                // Three 4-byte reals take 12 bytes. Trailing bytes, such as an envelope index, are
                // skipped.
                c.skipRest(Int32::sub(h.length, 12), h.id);
                fields = addColorField(fields, kColor, MeklRealArray{r, g, b});
            } else if (std::optional<FieldName> channel = channelField(h.id)) {
                double v = c.real();
                c.skipRest(Int32::sub(h.length, 4), h.id);
                fields = addRealField(fields, *channel, v);
            } else if (h.id == "BLOK") {
                // readBlock reads the whole BLOK body. A cursor placed at the position it returns
                // lets endOfData close the sub-chunk against its declared length.
                Read<LWO2::TextureBlock> block = readBlock(h.length, d);
                surface.blocks.push_back(std::move(block.value));
                ByteCursor after(block.next);
                return endOfData(d, h.length, after);
            } else {
                return std::nullopt;
            }
            return endOfData(d, h.length, c);
        });
    surface.fields = std::move(fields);
    return {std::move(surface), std::move(end)};
}

}  // namespace mekalo::LWO2Surfaces
