#pragma once
// The window system's own records, as opaque types. Layers above the binding
// hold surfaces and pixel formats only through pointers to these and never
// include the window system's headers.

struct SDL_Surface;
struct SDL_PixelFormat;
struct SDL_Cursor;
union SDL_Event;
