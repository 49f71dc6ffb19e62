// Where frames are drawn. Screens never draw into a backend: they build nodes, and the
// canvas renderer turns the node tree into textured triangles for whichever backend
// is in use (a window, an offscreen software surface, or a counting stand-in).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Surface;

namespace engine {

struct Vertex {
    Vec2 pos;  // output pixels, y down
    Vec2 uv;   // 0..1
    Color color;
};

struct TextureInfo {
    int id = 0;     // 0 = no texture (plain colour)
    int width = 0;  // pixels
    int height = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;
    // Output size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    // Loads a PNG; id 0 when the file cannot be decoded (logged by the caller).
    virtual TextureInfo LoadTexture(const std::filesystem::path& file) = 0;
    // Output pixels per canvas unit, the scale pictures are drawn at when shown at their own
    // size; set before each frame is drawn. A backend may keep pictures it loads afterwards
    // at that size (their TextureInfo keeps the file's size).
    virtual void SetPictureScale(float /*outputPerUnit*/) {}
    // Takes a copy of an RGBA surface (used for rendered text). The surface stays the caller's.
    virtual TextureInfo CreateTexture(SDL_Surface* surface) = 0;
    virtual void DestroyTexture(int id) = 0;
    virtual void DrawTriangles(int texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    // Later triangles are drawn only inside this rectangle of output pixels (nullptr: all).
    virtual void SetClip(const Rect* /*outputPixels*/) {}
    virtual void EndFrame() = 0;
    // Writes the last drawn frame as PNG. False when the backend keeps no pixels.
    virtual bool SavePng(const std::filesystem::path& file) = 0;
    virtual int DrawCallsLastFrame() const = 0;
    // The next frame is drawn in full (the shown pixels were lost); a window also takes up
    // its new size here, before the frame is laid out.
    virtual void Invalidate() {}
};

}  // namespace engine
