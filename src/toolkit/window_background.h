#pragma once
// The window background: a calm grey relief rendered for the window's size,
// a height field of six octaves of gradient noise lit by one light with a
// diffuse and a specular term. The window class renders it when the stored
// background bitmap is missing or of another size.
//
// Height of column i, row j (both from 0): with x = i / 300, y = j / 300,
//   S = sum over f = 4, 8, 16, 32, 64, 128 of (4 / f) * |noise(x f, y f, 0) - 0.5|,
//   H = S^3.
// The normal of pixel (i, j) is the cross product of the steps to (i + 1, j)
// and (i, j + 1), normalised; it faces the viewer. With the view V = (0, 0, 1),
// the reflection R of V at the normal N and the light L = (20, -20, -10)
// normalised, the grey is max(R . L, 0)^2 + 0.3 |N . L|, clamped to 0..1 and
// made a byte (colour.h). A flat spot gives 1/9 + 0.1, the byte 54.
//
// The noise is three-dimensional gradient noise with the cubic s-curve over a
// lattice hashed through a fixed permutation of 0..255; its gradients are 256
// unit vectors spread evenly over the sphere by a fixed sequence of the
// minimal standard generator (16807 s mod 2^31 - 1, from s = 2). Every table
// is fixed, so a background of one size is the same on every run.

#include <array>
#include <cstdint>
#include <vector>

#include "sdl/binding.h"
#include "values/point3.h"

namespace mekalo {

inline constexpr std::int32_t kNoiseMask = 255;

struct NoiseTables {
    std::array<std::int32_t, 256> permutation;  // a permutation of 0..255
    std::array<Point3, 256> gradients;          // unit vectors
};

// The program's tables. Built once at start-up and kept by the window class.
NoiseTables makeNoiseTables();

// The noise at (x, y, z), roughly within -1..1. A coordinate whose integer
// part leaves the 32-bit range raises Overflow.
double gradientNoise(const NoiseTables& tables, double x, double y, double z);

// The grey byte of a pixel whose height is `here`, with `right` and `below`
// the heights of its neighbours at (i + 1, j) and (i, j + 1).
std::int32_t reliefGrey(double here, double right, double below);

// The heights of row r for the columns 0 .. w (w + 1 values).
std::vector<double> heightRow(const NoiseTables& tables, std::int32_t w, std::int32_t r);

// A new w x h surface (32 bits, red 0xff0000, green 0xff00, blue 0xff, no
// alpha) holding the background, every pixel grey with a zero alpha byte; an
// empty handle when no such surface can be made (a width or height below 1).
SDLFuncs::Surface renderWindowBackground(SDLFuncs::Binding& sdl, const NoiseTables& tables, std::int32_t w,
                                         std::int32_t h);

}  // namespace mekalo
