#include "importers/t3d_import.h"

#include "errors/int32.h"
#include "errors/report.h"
#include "values/scene_schema.h"

namespace mekalo::T3DImport {

namespace {

using T3DParsers::TextInput;

using MeklScene::kCorners;
using MeklScene::kFaces;
using MeklScene::kImages;
using MeklScene::kMesh;
using MeklScene::kPoint;
using MeklScene::kSurface;
using MeklScene::kSurfaces;
using MeklScene::kVertex;
using MeklScene::kVertices;
using MeklScene::kX;
using MeklScene::kY;
using MeklScene::kZ;

BLV vertexRecord(const Point3& p) {
    BFields point = addRealField(addRealField(addRealField(BFields(), kX, p.x), kY, p.y), kZ, p.z);
    return BLV::BUILDINGRECORD(addRecordField(BFields(), kPoint, point));
}

}  // namespace

bool probeT3D(std::string_view text) {
    try {
        const T3DParsers::T3DGrammar& g = T3DParsers::t3dGrammar();
        TextInput at = g.beginPolyList(TextInput(text)).rest;
        g.beginPolygon(at);
        return true;
    } catch (...) {
        return false;
    }
}

BLV t3dSceneFromPolygons(const std::vector<T3DParsers::T3DPolygon>& polygons) {
    // Vertices are appended in file order: gathered here, then made a list
    // back to front. Faces go in front of the face list as they come.
    std::vector<BLV> vertices;
    BList faces;
    std::int32_t n = 0;
    for (const T3DParsers::T3DPolygon& polygon : polygons) {
        std::vector<BLV> corners;
        corners.reserve(polygon.size());
        for (const Point3& p : polygon) {
            vertices.push_back(vertexRecord(p));
            corners.push_back(BLV::BUILDINGRECORD(addIntField(BFields(), kVertex, n)));
            n = Int32::add(n, 1);
        }
        BFields face = addIntField(addListField(BFields(), kCorners, BList::fromVector(corners)), kSurface, -1);
        faces = faces.prepend(BLV::BUILDINGRECORD(face));
    }
    BFields mesh = addListField(addListField(BFields(), kVertices, BList::fromVector(vertices)), kFaces, faces);
    BFields scene = addRecordField(BFields(), kMesh, mesh);
    scene = addListField(scene, kImages, BList());
    scene = addListField(scene, kSurfaces, BList());
    return BLV::BUILDINGRECORD(scene);
}

MeklValue readT3D(const std::string& fileName, std::string_view text, ImportContext& ctx) {
    outF(ctx.progress, "Reading Unreal T3D Brush file " + fileName + " \n");
    std::vector<T3DParsers::T3DPolygon> polygons;
    try {
        polygons = T3DParsers::t3dPolyList(TextInput(text)).value;
    } catch (...) {
        ExnRef cause = currentException();
        if (const auto* syntax = dynamic_cast<const TextSyntaxError*>(cause.get())) {
            ctx.standardOutput.write("Syntax error: " + syntax->message + "\n");
            ctx.standardOutput.flush();
        }
        reportWithCause(ctx.cells.errorTarget, kSeverityError, "Error: Could not read input file " + fileName + "\n",
                        *cause);
    }
    return withCause(ctx.cells.errorTarget, kSeverityError,
                     [&] { return "Error: Could not read the input file " + fileName + "\n"; },
                     [&] { return buildingValueToMekl(t3dSceneFromPolygons(polygons)); });
}

}  // namespace mekalo::T3DImport
