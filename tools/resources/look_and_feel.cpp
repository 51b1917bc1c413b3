#include "look_and_feel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mekalo::resources {

namespace {

// The toolkit paints its panels and the window background in dark greys
// around 0.2, its tab pages in 0.3 grey, and writes button labels in a warm
// orange and check box labels in a light steel blue. The bitmaps keep to that
// palette: neutral dark greys whose faces leave the labels plenty of contrast,
// with the warm colour as the one accent.
constexpr Rgb kBehind = grey(51);  // what usually lies around a control
constexpr Rgb kPage = grey(77);    // a tab page, which the selected tab opens into
constexpr Rgb kOutline = grey(22);
constexpr Rgb kAccent{255, 207, 130};
constexpr Rgb kCheckMark{178, 210, 238};

constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 32;
constexpr int kCheckBoxSize = 14;
constexpr int kTabHeight = 24;
constexpr int kTabLeftWidth = 4;
constexpr int kTabMiddleWidth = 16;
constexpr int kTabRightWidth = 12;

// A box filled top to bottom from one colour to another.
void verticalGradient(Image& img, int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int j = 0; j < h; ++j) {
        const double t = h > 1 ? static_cast<double>(j) / (h - 1) : 0.0;
        img.fillRect(x, y + j, w, 1, mix(top, bottom, t));
    }
}

// A one-pixel outline around the whole picture, its corners rounded by
// letting what lies behind show through them.
void outlinedBox(Image& img, Rgb outline, Rgb behind) {
    const int w = img.width();
    const int h = img.height();
    img.fillRect(0, 0, w, 1, outline);
    img.fillRect(0, h - 1, w, 1, outline);
    img.fillRect(0, 0, 1, h, outline);
    img.fillRect(w - 1, 0, 1, h, outline);
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        img.set(x, y, mix(outline, behind, 0.75));
}

// Darkens the pixels diagonally inside the corners, which softens the turn.
void softenInnerCorners(Image& img, Rgb outline) {
    const int w = img.width();
    const int h = img.height();
    for (auto [x, y] : {std::pair{1, 1}, {w - 2, 1}, {1, h - 2}, {w - 2, h - 2}}) img.blend(x, y, outline, 0.5);
}

// A push button face: a vertical gradient inside a rounded dark outline, with
// the rims that make it raised or sunken drawn by `rims` (image, w, h).
template <class Rims>
Image buttonFace(Rgb faceTop, Rgb faceBottom, Rims rims) {
    Image img(kButtonWidth, kButtonHeight, kBehind);
    const int w = img.width();
    const int h = img.height();
    verticalGradient(img, 1, 1, w - 2, h - 2, faceTop, faceBottom);
    rims(img, w, h);
    outlinedBox(img, kOutline, kBehind);
    softenInnerCorners(img, kOutline);
    return img;
}

// The raised face: lit from above, a light rim on the top and left, a dark
// one on the right and bottom.
Image buttonOut() {
    return buttonFace(grey(92), grey(60), [](Image& img, int w, int h) {
        img.fillRect(1, 1, w - 2, 1, grey(138));
        for (int y = 2; y < h - 2; ++y) {
            img.blend(1, y, grey(255), 0.16);
            img.blend(w - 2, y, grey(0), 0.22);
        }
        img.fillRect(1, h - 2, w - 2, 1, grey(42));
    });
}

// The sunken face: darker, its gradient reversed, a shadow along the top and
// left where the rim hides the light, and a faint light rim at the bottom.
Image buttonIn() {
    return buttonFace(grey(46), grey(64), [](Image& img, int w, int h) {
        img.fillRect(1, 1, w - 2, 1, grey(28));
        img.fillRect(1, 2, w - 2, 1, grey(38));
        for (int y = 2; y < h - 1; ++y) img.blend(1, y, grey(0), 0.3);
        img.fillRect(2, h - 2, w - 3, 1, grey(74));
    });
}

// Shortest distance from (px, py) to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = px - (ax + t * dx);
    const double ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// A tick drawn as two round-ended strokes, anti-aliased by counting which of
// 8 x 8 sample points of each pixel lie within the stroke.
void drawTick(Image& img, Rgb colour) {
    constexpr double kHalfWidth = 1.1;
    constexpr double pts[3][2] = {{3.2, 7.0}, {5.7, 9.9}, {10.9, 3.4}};
    constexpr int kSamples = 8;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int inside = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples;
                    const double py = y + (sy + 0.5) / kSamples;
                    const double d = std::min(segmentDistance(px, py, pts[0][0], pts[0][1], pts[1][0], pts[1][1]),
                                              segmentDistance(px, py, pts[1][0], pts[1][1], pts[2][0], pts[2][1]));
                    if (d <= kHalfWidth) ++inside;
                }
            if (inside > 0) img.blend(x, y, colour, static_cast<double>(inside) / (kSamples * kSamples));
        }
}

// A small sunken well; the ticked one carries the mark in a brighter tone of
// the check box label's blue.
Image checkBox(bool checked) {
    Image img(kCheckBoxSize, kCheckBoxSize, kBehind);
    const int s = kCheckBoxSize;
    verticalGradient(img, 1, 1, s - 2, s - 2, grey(26), grey(40));
    img.fillRect(1, 1, s - 2, 1, grey(18));
    img.fillRect(1, s - 2, s - 2, 1, grey(52));
    outlinedBox(img, grey(16), grey(64));
    if (checked) drawTick(img, kCheckMark);
    return img;
}

// One column of a tab, top to bottom. The selected tab reaches the top of the
// row, carries a strip of the accent colour along its top and opens into the
// page below; an unselected tab starts lower, is darker and sits on a dark
// line that marks the top of the page.
enum class TabState { Selected, Unselected };

constexpr int kUnselectedTop = 3;  // rows of the row's background above an unselected tab

Rgb tabFace(TabState state, int y) {
    if (state == TabState::Selected) {
        if (y < 2) return kAccent;  // rows 0 and 1
        const double t = std::min(1.0, static_cast<double>(y - 2) / 12.0);
        return mix(grey(96), kPage, t);
    }
    if (y == kUnselectedTop) return grey(84);
    if (y == kTabHeight - 1) return grey(34);
    return mix(grey(64), grey(54), static_cast<double>(y - kUnselectedTop - 1) / (kTabHeight - kUnselectedTop - 3));
}

// The face column, or the background above an unselected tab.
Rgb tabColumn(TabState state, int y) {
    if (state == TabState::Unselected && y < kUnselectedTop) return kBehind;
    return tabFace(state, y);
}

// The rows a tab's side rims run through: from its top to its bottom, where
// an unselected tab keeps its last row for the page's dark line.
int tabTop(TabState state) { return state == TabState::Selected ? 0 : kUnselectedTop; }
int tabBottom(TabState state) { return state == TabState::Selected ? kTabHeight : kTabHeight - 1; }

// A piece of the given width, every column the plain tab column.
Image tabPiece(TabState state, int width) {
    Image img(width, kTabHeight);
    for (int y = 0; y < kTabHeight; ++y) img.fillRect(0, y, width, 1, tabColumn(state, y));
    return img;
}

Image tabMiddle(TabState state) { return tabPiece(state, kTabMiddleWidth); }

// Column 0 is the tab's left edge: a light rim, rounded at the top.
Image tabLeft(TabState state) {
    Image img = tabPiece(state, kTabLeftWidth);
    const int top = tabTop(state);
    for (int y = top; y < tabBottom(state); ++y) img.set(0, y, mix(tabColumn(state, y), grey(255), 0.22));
    img.set(0, top, mix(kBehind, tabColumn(state, top), 0.4));
    img.blend(1, top, kBehind, 0.25);
    return img;
}

// The last column is a one-pixel gap to the next tab (on the tab row's
// background); the one before it the tab's dark right rim, rounded at the top.
Image tabRight(TabState state) {
    Image img = tabPiece(state, kTabRightWidth);
    const int rim = kTabRightWidth - 2;
    const int gap = kTabRightWidth - 1;
    const int top = tabTop(state);
    const int bottom = tabBottom(state);
    for (int y = 0; y < kTabHeight; ++y) img.set(gap, y, y < bottom ? kBehind : tabFace(state, y));
    for (int y = top; y < bottom; ++y) img.set(rim, y, mix(tabColumn(state, y), grey(0), 0.45));
    img.set(rim, top, mix(kBehind, tabColumn(state, top), 0.4));
    img.blend(rim - 1, top, kBehind, 0.25);
    return img;
}

}  // namespace

std::vector<NamedImage> lookAndFeelImages() {
    std::vector<NamedImage> images;
    images.push_back({"ButtonOut.bmp", buttonOut()});
    images.push_back({"ButtonIn.bmp", buttonIn()});
    images.push_back({"CheckBoxUnchecked.bmp", checkBox(false)});
    images.push_back({"CheckBoxChecked.bmp", checkBox(true)});
    images.push_back({"TabIndexSelectedLeft.bmp", tabLeft(TabState::Selected)});
    images.push_back({"TabIndexSelectedMiddle.bmp", tabMiddle(TabState::Selected)});
    images.push_back({"TabIndexSelectedRight.bmp", tabRight(TabState::Selected)});
    images.push_back({"TabIndexUnselectedLeft.bmp", tabLeft(TabState::Unselected)});
    images.push_back({"TabIndexUnselectedMiddle.bmp", tabMiddle(TabState::Unselected)});
    images.push_back({"TabIndexUnselectedRight.bmp", tabRight(TabState::Unselected)});
    return images;
}

}  // namespace mekalo::resources
