#pragma once
// The two texture-map functions every generated shader file begins with, as
// the printer writes them.

#include <string>

namespace mekalo::test::sl {

inline const std::string kTextureMapFunctions =
    "color\n"
    "PlanarTextureMap(string textureName; point Pbug; string whichSpace; matrix xForm; )\n"
    "{\n"
    "  point Pproj;\n"
    "\n"
    "  Pproj = ((transform(whichSpace, Pbug)));\n"
    "  Pproj = ((transform(xForm, Pproj)));\n"
    "  return (color texture(textureName[0], (xcomp(Pproj)), (ycomp(Pproj))));\n"
    "}\n"
    "\n"
    "color\n"
    "UVTextureMap(string textureName; float ss; float tt; )\n"
    "{\n"
    "\n"
    "  return (color texture(textureName[0], ss, (1 - tt)));\n"
    "}\n"
    "\n";

}  // namespace mekalo::test::sl
