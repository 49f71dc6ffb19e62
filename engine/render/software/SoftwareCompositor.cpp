// The pixman compositor: textures, the scaled-part cache, the draw list and its damage.
//
// Sections:
//   1. textures and scaled parts: their records, helpers (tints, solids, hashing)
//   2. textures: adopting, loading, creating, destroying, the scaled-part cache
//   3. recording: a frame's start, the clip, the draw list
//   4. drawing: rectangles, triangle lists
//   5. the frame's end: damage against the last frame, redrawing it
//   6. writing a PNG
#include "engine/render/software/SoftwareCompositor.h"

#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

// Draws frames on the CPU with pixman in two phases: draw calls are only recorded as commands, and
// End() compares them with the last frame's and redraws just the area that differs. Textures are
// kept premultiplied, and pictures that need scaling or tinting go through a size-limited cache of
// ready-made parts. A frame runs Begin, then SetClip and DrawTriangles as needed, then End, whose
// commands stay as the reference for the next frame. Commands name their texture by id and look it
// up when drawn, so a texture has to live until End() to be seen.
struct SoftwareCompositor::Texture {
    std::vector<std::uint32_t> pixels;
    pixman_image_t* image = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel has full alpha
    bool white = false;   // every pixel is white at some alpha (rendered text)
    int scaledParts = 0;  // entries of the scaled cache made from it
    ~Texture() {
        if (image) pixman_image_unref(image);
    }
};

// Part of a texture already resampled to its output size, and tinted if asked. Pixman allocates
// the pixels itself, so they go away with the image.
struct SoftwareCompositor::Scaled {
    pixman_image_t* image = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
    ~Scaled() {
        if (image) pixman_image_unref(image);
    }
};

namespace {

// Clamped before scaling, so a value out of range cannot wrap around: 0.5 gives 127.5, rounded to
// 128, and 1.7 gives 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Rgb of a tint as 0xRRGGBB; 0xFFFFFF is no tint.
std::uint32_t TintOf(Color c) {
    return std::uint32_t(ToByte(c.r)) << 16 | std::uint32_t(ToByte(c.g)) << 8 | ToByte(c.b);
}
constexpr std::uint32_t kNoTint = 0xFFFFFF;

// Pixman blends premultiplied colours with 16-bit channels, so the colour is multiplied by alpha
// first: red 1.0 at alpha 0.5 gives 32768 for both red and alpha.
pixman_color_t Premultiplied(Color c) {
    float a = std::clamp(c.a, 0.0f, 1.0f);
    auto ch = [&](float v) {
        return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 65535.0f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), static_cast<std::uint16_t>(std::lround(a * 65535.0f))};
}

// A solid source, made per draw (pixman keeps them small).
struct Solid {
    pixman_image_t* image;
    explicit Solid(Color c) {
        pixman_color_t pc = Premultiplied(c);
        image = pixman_image_create_solid_fill(&pc);
    }
    ~Solid() { pixman_image_unref(image); }
};

// The answer lets the drawing code copy pixels instead of blending them, so one translucent pixel
// is enough for false.
bool AllOpaque(const std::uint32_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if ((p[i] >> 24) != 0xFF) return false;
    return true;
}

// Multiplies the colour channels and leaves alpha alone. Premultiplied pixels need no division
// first: a factor of at most one cannot lift a channel above its alpha.
void ApplyTint(std::uint32_t* p, std::size_t n, std::uint32_t tint) {
    const std::uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    auto mul = [](std::uint32_t v, std::uint32_t t) {
        // Rounded division by 255 without a divide. For 200 * 128 = 25600, adding 128 gives 25728,
        // adding its upper part 100 gives 25828, and the shift leaves 100.
        std::uint32_t x = v * t + 128;
        return (x + (x >> 8)) >> 8;
    };
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t px = p[i];
        p[i] = (px & 0xFF000000u) | mul((px >> 16) & 0xFF, tr) << 16 | mul((px >> 8) & 0xFF, tg) << 8 |
               mul(px & 0xFF, tb);
    }
}

// Texel positions come from float products, so a whole number may be slightly off; less than a
// thousandth apart counts as equal.
bool Near(float a, float b) {
    return std::abs(a - b) < 1e-3f;
}

// FNV-1a, one xor and multiply for each byte. Passing the last result back in as `h` chains
// several fields into one hash, and their order matters.
std::uint64_t Mix(std::uint64_t h, const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

}  // namespace

// Decides whether a draw is unchanged since the last frame. The hash rejects most differences
// cheaply, and the full comparison after it keeps a collision from hiding a change. The pixel
// bounds are left out because they follow from the compared fields and the screen size, and a new
// size forces a full redraw anyway.
bool SoftwareCompositor::Command::operator==(const Command& o) const {
    if (hash != o.hash || rect != o.rect || texture != o.texture || !(color == o.color)) return false;
    if (clipped != o.clipped || (clipped && (cx0 != o.cx0 || cy0 != o.cy0 || cx1 != o.cx1 || cy1 != o.cy1)))
        return false;
    if (rect)
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && u0 == o.u0 && v0 == o.v0 &&
               u1 == o.u1 && v1 == o.v1;
    // The counts are compared first, so memcmp does not read past the shorter list.
    return triangles.size() == o.triangles.size() &&
           std::memcmp(triangles.data(), o.triangles.data(), triangles.size() * sizeof(Vertex)) == 0;
}

// Hashes the raw bytes of the key, so equal keys must have equal bytes. A member that brings
// padding into the key would break the lookup.
std::size_t SoftwareCompositor::ScaledKeyHash::operator()(const ScaledKey& k) const {
    return std::size_t(Mix(1469598103934665603ull, &k, sizeof k));
}

SoftwareCompositor::SoftwareCompositor(std::size_t cacheBytes) : m_cacheLimit(cacheBytes) {}

SoftwareCompositor::~SoftwareCompositor() {
    m_lru.clear();
    m_textures.clear();
    if (m_target) pixman_image_unref(m_target);
}

// ---- textures ----

namespace {

// In premultiplied white each colour channel equals alpha, so 0x80808080 counts as white. Fully
// transparent pixels pass too.
bool AllWhite(const std::vector<std::uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) {
        std::uint32_t a = p >> 24;
        return ((p >> 16) & 0xFF) == a && ((p >> 8) & 0xFF) == a && (p & 0xFF) == a;
    });
}

// Pictures are kept smaller only when the window shows the canvas clearly smaller.
constexpr float kShrinkBelow = 0.9f;

}  // namespace

// Expects ARGB8888 pixels with plain alpha and stores a premultiplied copy; the surface stays with
// the caller. The texture gets an id only once its image exists.
TextureInfo SoftwareCompositor::Adopt(SDL_Surface* argb) {
    auto tex = std::make_unique<Texture>();
    tex->w = argb->w;
    tex->h = argb->h;
    tex->pixels.resize(std::size_t(tex->w) * std::size_t(tex->h));
    SDL_PremultiplyAlpha(tex->w, tex->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                         SDL_PIXELFORMAT_ARGB8888, tex->pixels.data(), tex->w * 4);
    tex->opaque = AllOpaque(tex->pixels.data(), tex->pixels.size());
    tex->white = AllWhite(tex->pixels);
    // The image reads tex->pixels in place, so that buffer must not be resized while the image is
    // in use. Moving the unique_ptr into the map is fine, as the Texture itself stays where it is.
    tex->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, tex->w, tex->h, tex->pixels.data(), tex->w * 4);
    if (!tex->image) return {};
    pixman_image_set_repeat(tex->image, PIXMAN_REPEAT_PAD);
    int id = m_nextId++;
    TextureInfo info{id, tex->w, tex->h};
    m_textures[id] = std::move(tex);
    return info;
}

// Keeps the picture smaller when the load scale is below 0.9. At 0.5 a 400 by 300 file is stored
// as 200 by 150 but still reported as 400 by 300. Drawing works with either, because texture
// coordinates are fractions that are multiplied by the stored size.
TextureInfo SoftwareCompositor::LoadTexture(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return {};
    const TextureInfo size{0, loaded->w, loaded->h};
    const bool shrink = m_loadScale > 0 && m_loadScale < kShrinkBelow;
    const int w = std::max(1, int(std::lround(size.width * (shrink ? m_loadScale : 1.0f))));
    const int h = std::max(1, int(std::lround(size.height * (shrink ? m_loadScale : 1.0f))));
    // Also taken when rounding leaves a tiny picture as it was: 1 by 1 at scale 0.5 is still 1 by
    // 1.
    if (w >= size.width && h >= size.height) {
        TextureInfo t = CreateTexture(loaded);
        SDL_FreeSurface(loaded);
        return t;
    }
    // Kept smaller: premultiplied in place and scaled straight from the decoded pixels, so
    // no more than one full-size copy is held at a time.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) {
        Log::Warning(std::string("texture could not be converted: ") + SDL_GetError());
        return {};
    }
    SDL_PremultiplyAlpha(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                         SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch);
    auto tex = std::make_unique<Texture>();
    tex->w = argb->w;
    tex->h = argb->h;
    tex->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, tex->w, tex->h,
                                          static_cast<std::uint32_t*>(argb->pixels), argb->pitch);
    if (!tex->image) {
        SDL_FreeSurface(argb);
        return {};
    }
    // Halving steps first, so every texel counts even far below half size.
    bool ok = true;
    auto step = [&](int sw, int sh) {
        ok = Shrink(*tex, sw, sh);
        if (ok && argb) {  // the texture holds its own pixels from the first step on
            SDL_FreeSurface(argb);
            argb = nullptr;
        }
    };
    while (ok && w * 2 < tex->w && h * 2 < tex->h) step((tex->w + 1) / 2, (tex->h + 1) / 2);
    // Does what the halving left over. From 1000 by 800 down to 200 by 160, the loop passes 500 by
    // 400 and 250 by 200, and this step goes the rest of the way.
    if (ok && (w < tex->w || h < tex->h)) step(std::min(w, tex->w), std::min(h, tex->h));
    if (!ok) {
        tex.reset();  // its image may still read the decoded pixels
        if (argb) SDL_FreeSurface(argb);
        return {};
    }
    const int id = m_nextId++;
    m_textures[id] = std::move(tex);
    return {id, size.width, size.height};  // the file's size: the canvas lays pictures out by it
}

// Replaces the texture's pixels with a filtered w by h copy. A bilinear sample mixes two texels
// along each axis, so shrinking by more than half in one call would skip texels. On failure the
// texture is left untouched.
bool SoftwareCompositor::Shrink(Texture& tex, int w, int h) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pixels.data(), w * 4);
    if (!image) return false;
    pixman_image_set_repeat(tex.image, PIXMAN_REPEAT_PAD);
    pixman_transform_t t;
    // The transform leads from output pixels to source texels, so the scale is old size over new:
    // from 400 to 200 it is 2.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(tex.w) / w),
                                pixman_double_to_fixed(double(tex.h) / h));
    pixman_image_set_transform(tex.image, &t);
    pixman_image_set_filter(tex.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, tex.image, nullptr, image, 0, 0, 0, 0, 0, 0, w, h);
    // The old image reads the old buffer, which after the swap is freed on return, so the image
    // has to go first.
    pixman_image_unref(tex.image);
    tex.pixels.swap(pixels);  // the buffer moves with its address, which `image` keeps
    tex.image = image;
    tex.w = w;
    tex.h = h;
    pixman_image_set_repeat(tex.image, PIXMAN_REPEAT_PAD);
    tex.opaque = AllOpaque(tex.pixels.data(), tex.pixels.size());
    tex.white = AllWhite(tex.pixels);
    return true;
}

// The caller keeps its surface: the conversion makes a copy in the pixel layout that Adopt
// expects. A null or empty surface gives an empty result.
TextureInfo SoftwareCompositor::CreateTexture(SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) {
        Log::Warning(std::string("texture could not be converted: ") + SDL_GetError());
        return {};
    }
    TextureInfo t = Adopt(argb);
    SDL_FreeSurface(argb);
    return t;
}

// Takes the texture's cached parts along and subtracts their bytes; an unknown id is ignored. The
// count of parts avoids walking the list for textures that have none. Ids only count upwards, so a
// command left in the last frame's list cannot match a texture made later.
void SoftwareCompositor::DestroyTexture(int id) {
    auto it = m_textures.find(id);
    if (it == m_textures.end()) return;
    if (it->second->scaledParts > 0) {
        for (auto e = m_lru.begin(); e != m_lru.end();) {
            if (e->first.texture == id) {
                m_cacheBytes -= std::size_t(e->second->w) * std::size_t(e->second->h) * 4;
                // Erased before the list entry, because the key passed here lives inside that
                // entry.
                m_scaled.erase(e->first);
                e = m_lru.erase(e);
            } else {
                ++e;
            }
        }
    }
    m_textures.erase(it);
}

// Null for id 0 and for unknown ids; the drawing code then paints the plain colour.
SoftwareCompositor::Texture* SoftwareCompositor::Find(int id) {
    if (id == 0) return nullptr;
    auto it = m_textures.find(id);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// Returns a span of texels resampled to w by h and tinted, from the cache if the same key was
// asked for before. A span may run backwards (sx1 < sx0) for a mirrored picture. The result
// belongs to the cache and a later call may evict it, so use it before asking for another part.
// Null means that an image could not be made.
SoftwareCompositor::Scaled* SoftwareCompositor::ScaledPart(int id, Texture& tex, float sx0, float sy0,
                                                           float sx1, float sy1, int w, int h,
                                                           std::uint32_t tint) {
    ScaledKey key{id, sx0, sy0, sx1, sy1, w, h, tint};
    if (auto it = m_scaled.find(key); it != m_scaled.end()) {
        // Marks the entry as most recently used. Splicing keeps list iterators valid, so the one
        // in the map needs no update.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second.get();
    }
    auto part = std::make_unique<Scaled>();
    part->w = w;
    part->h = h;
    part->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, w * 4);
    if (!part->image) return nullptr;
    // Output pixel centres map onto the part's span of texels, filtered bilinearly. The
    // filter reads only the part's own texels (edges repeat), so the nine parts of a
    // sliced picture do not bleed into each other.
    const float lo_x = std::min(sx0, sx1), hi_x = std::max(sx0, sx1);
    const float lo_y = std::min(sy0, sy1), hi_y = std::max(sy0, sy1);
    // Rounds outward to whole texels but forgives small float errors: 9.9995 to 20.0004 becomes 10
    // to 20, not 9 to 21. The clamps keep at least one texel and stay inside the texture.
    const int ix0 = std::clamp(int(std::floor(lo_x + 1e-3f)), 0, tex.w - 1);
    const int iy0 = std::clamp(int(std::floor(lo_y + 1e-3f)), 0, tex.h - 1);
    const int ix1 = std::clamp(int(std::ceil(hi_x - 1e-3f)), ix0 + 1, tex.w);
    const int iy1 = std::clamp(int(std::ceil(hi_y - 1e-3f)), iy0 + 1, tex.h);
    // A window onto the texture's own pixels without a copy: it starts at the part's first texel
    // and keeps the row length of the whole texture.
    pixman_image_t* view = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, ix1 - ix0, iy1 - iy0,
        tex.pixels.data() + std::size_t(iy0) * std::size_t(tex.w) + std::size_t(ix0), tex.w * 4);
    if (!view) return nullptr;
    pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // Texels to step for each output pixel, and the start within the view. Texels 30 to 40 over 20
    // pixels step by 0.5 from 0; mirrored, 40 to 30 steps by -0.5 from 10.
    t.matrix[0][0] = pixman_double_to_fixed(double(sx1 - sx0) / w);
    t.matrix[0][2] = pixman_double_to_fixed(double(sx0) - ix0);
    t.matrix[1][1] = pixman_double_to_fixed(double(sy1 - sy0) / h);
    t.matrix[1][2] = pixman_double_to_fixed(double(sy0) - iy0);
    pixman_image_set_transform(view, &t);
    pixman_image_set_filter(view, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, view, nullptr, part->image, 0, 0, 0, 0, 0, 0, w, h);
    pixman_image_unref(view);
    auto* bits = reinterpret_cast<std::uint32_t*>(pixman_image_get_data(part->image));
    const std::size_t n = std::size_t(w) * std::size_t(h);
    if (tint != kNoTint) ApplyTint(bits, n, tint);
    part->opaque = AllOpaque(bits, n);

    m_cacheBytes += n * 4;
    ++tex.scaledParts;
    m_lru.emplace_front(key, std::move(part));
    m_scaled[key] = m_lru.begin();
    // Keep the newest entry even when it alone is over the limit.
    while (m_cacheBytes > m_cacheLimit && m_lru.size() > 1) {
        // The least recently used part. This refers into the list, so the byte count, the owner's
        // count and the map are settled before pop_back destroys it.
        auto& last = m_lru.back();
        m_cacheBytes -= std::size_t(last.second->w) * std::size_t(last.second->h) * 4;
        if (Texture* owner = Find(last.first.texture)) --owner->scaledParts;
        m_scaled.erase(last.first);
        m_lru.pop_back();
    }
    return m_lru.front().second.get();
}

// ---- recording ----

void SoftwareCompositor::Begin(int width, int height, Color clear) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width != m_w || height != m_h || !m_target) {
        // The image points into m_pixels, whose buffer may move when it is assigned a new size, so
        // the old image is released first and a new one made afterwards.
        if (m_target) pixman_image_unref(m_target);
        m_w = width;
        m_h = height;
        m_pixels.assign(std::size_t(m_w) * std::size_t(m_h), 0);
        m_target = pixman_image_create_bits(PIXMAN_a8r8g8b8, m_w, m_h, m_pixels.data(), m_w * 4);
        m_full = true;
    }
    // No command records the background, so comparing commands alone would miss a change of its
    // colour.
    if (!(clear == m_lastClear)) m_full = true;
    m_clear = clear;
    m_frame.clear();
    m_calls = 0;
    // A clip does not carry over from one frame to the next.
    m_clipped = false;
}

// Null lifts the clip, and a negative size counts as empty. The edges are rounded, not the size,
// so clips that touch still share an edge: x 10.4 with width 5.2 covers pixels 10 to 16.
void SoftwareCompositor::SetClip(const Rect* r) {
    m_clipped = r != nullptr;
    if (!r) return;
    m_clip[0] = int(std::lround(r->x));
    m_clip[1] = int(std::lround(r->y));
    m_clip[2] = int(std::lround(r->x + std::max(0.0f, r->w)));
    m_clip[3] = int(std::lround(r->y + std::max(0.0f, r->h)));
}

// Completes a command with its hash, the current clip and its bounds in whole pixels, then adds it
// to the frame. The bounds are cut to the screen and the clip, and drawing and damage rely on them
// not being empty. A command with nothing visible is dropped, so it takes no part in the
// comparison either.
void SoftwareCompositor::Record(Command c) {
    std::uint64_t h = 1469598103934665603ull;
    h = Mix(h, &c.rect, sizeof c.rect);
    h = Mix(h, &c.texture, sizeof c.texture);
    h = Mix(h, &c.color, sizeof c.color);
    if (c.rect) {
        const float f[8] = {c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1};
        h = Mix(h, f, sizeof f);
        c.bx0 = int(std::lround(c.x0));
        c.by0 = int(std::lround(c.y0));
        c.bx1 = int(std::lround(c.x1));
        c.by1 = int(std::lround(c.y1));
    } else {
        h = Mix(h, c.triangles.data(), c.triangles.size() * sizeof(Vertex));
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const Vertex& v : c.triangles) {
            minX = std::min(minX, v.pos.x);
            minY = std::min(minY, v.pos.y);
            maxX = std::max(maxX, v.pos.x);
            maxY = std::max(maxY, v.pos.y);
        }
        // One pixel of margin on each side leaves room for the anti-aliased edges.
        c.bx0 = int(std::floor(minX)) - 1;
        c.by0 = int(std::floor(minY)) - 1;
        c.bx1 = int(std::ceil(maxX)) + 1;
        c.by1 = int(std::ceil(maxY)) + 1;
    }
    int lo[2] = {0, 0}, hi[2] = {m_w, m_h};
    if (m_clipped) {
        c.clipped = true;
        c.cx0 = m_clip[0], c.cy0 = m_clip[1], c.cx1 = m_clip[2], c.cy1 = m_clip[3];
        // The same draw under another clip shows other pixels, so the clip belongs to the hash.
        h = Mix(h, m_clip, sizeof m_clip);
        lo[0] = std::max(0, c.cx0), lo[1] = std::max(0, c.cy0);
        hi[0] = std::min(m_w, c.cx1), hi[1] = std::min(m_h, c.cy1);
    }
    // The upper limit is raised to the lower one where needed, since clamp requires them in order.
    // On a screen 800 wide, a clip from 900 to 950 gives limits 900 and 800; both bounds then
    // become 900 and the command is dropped below.
    c.bx0 = std::clamp(c.bx0, lo[0], std::max(lo[0], hi[0]));
    c.bx1 = std::clamp(c.bx1, lo[0], std::max(lo[0], hi[0]));
    c.by0 = std::clamp(c.by0, lo[1], std::max(lo[1], hi[1]));
    c.by1 = std::clamp(c.by1, lo[1], std::max(lo[1], hi[1]));
    if (c.bx1 <= c.bx0 || c.by1 <= c.by0) return;  // off screen
    c.hash = h;
    m_frame.push_back(std::move(c));
}

namespace {
// Whether `p`'s texture coordinates are where the texture map of triangle `t` puts them.
bool OnMap(const Vertex* t, const Vertex& p) {
    // Writes p as the first corner plus s and r times the two edges, then applies the same weights
    // to the texture coordinates. For corners (0,0), (10,0), (0,10) with uv (0,0), (1,0), (0,1),
    // the point (10,10) gives s = r = 1 and has to carry uv (1,1).
    const double px1 = t[1].pos.x - t[0].pos.x, py1 = t[1].pos.y - t[0].pos.y;
    const double px2 = t[2].pos.x - t[0].pos.x, py2 = t[2].pos.y - t[0].pos.y;
    const double det = px1 * py2 - px2 * py1;
    // A triangle without area defines no map, so nothing counts as lying on it.
    if (std::abs(det) < 1e-9) return false;
    const double qx = p.pos.x - t[0].pos.x, qy = p.pos.y - t[0].pos.y;
    const double s = (qx * py2 - px2 * qy) / det, r = (px1 * qy - qx * py1) / det;  // p = t0 + s e1 + r e2
    const double u = t[0].uv.x + s * (t[1].uv.x - t[0].uv.x) + r * (t[2].uv.x - t[0].uv.x);
    const double w = t[0].uv.y + s * (t[1].uv.y - t[0].uv.y) + r * (t[2].uv.y - t[0].uv.y);
    return std::abs(u - p.uv.x) < 1e-3 && std::abs(w - p.uv.y) < 1e-3;
}
}  // namespace

// Splits an index list into commands; nothing is drawn yet. Two triangles that form an upright
// quad of one colour become a rectangle, which is cheaper to draw, and the others gather in `tris`
// until the colour or the texture map changes. Triangles with an index out of range are skipped,
// and so are one or two indices left over at the end.
void SoftwareCompositor::DrawTriangles(int texture, const Vertex* v, int vertexCount, const int* idx,
                                       int indexCount) {
    ++m_calls;
    Command tris;
    tris.rect = false;
    tris.texture = texture;
    auto flushTris = [&] {
        if (tris.triangles.empty()) return;
        Record(std::move(tris));
        // The command was moved from, so it is set up afresh before more triangles go in.
        tris = Command{};
        tris.rect = false;
        tris.texture = texture;
    };
    auto valid = [&](int i) { return i >= 0 && i < vertexCount; };
    int i = 0;
    while (i + 3 <= indexCount) {
        // The canvas renderer's quads: corners a b c d, drawn as a b c + a c d.
        if (i + 6 <= indexCount && idx[i + 3] == idx[i] && idx[i + 4] == idx[i + 2]) {
            const int ia = idx[i], ib = idx[i + 1], ic = idx[i + 2], id = idx[i + 5];
            if (valid(ia) && valid(ib) && valid(ic) && valid(id)) {
                const Vertex &a = v[ia], &b = v[ib], &c = v[ic], &d = v[id];
                const bool sameColor = a.color == b.color && a.color == c.color && a.color == d.color;
                // With edges along the axes in both position and texture, the opposite corners a
                // and c describe the whole quad. The comparison is exact; a turned or skewed quad
                // goes on as triangles.
                const bool aligned = a.pos.y == b.pos.y && b.pos.x == c.pos.x && c.pos.y == d.pos.y &&
                                     d.pos.x == a.pos.x && a.uv.y == b.uv.y && b.uv.x == c.uv.x &&
                                     c.uv.y == d.uv.y && d.uv.x == a.uv.x;
                if (sameColor && aligned) {
                    // Triangles gathered so far came earlier and lie underneath, so they are
                    // recorded before the rectangle.
                    flushTris();
                    Command r;
                    r.texture = texture;
                    r.color = a.color;
                    r.x0 = a.pos.x, r.y0 = a.pos.y, r.x1 = c.pos.x, r.y1 = c.pos.y;
                    r.u0 = a.uv.x, r.v0 = a.uv.y, r.u1 = c.uv.x, r.v1 = c.uv.y;
                    // Swapping the texture edges along with the positions keeps a mirrored picture
                    // mirrored: x 50 to 10 with u 0 to 1 becomes x 10 to 50 with u 1 to 0.
                    if (r.x1 < r.x0) std::swap(r.x0, r.x1), std::swap(r.u0, r.u1);
                    if (r.y1 < r.y0) std::swap(r.y0, r.y1), std::swap(r.v0, r.v1);
                    if (r.x1 > r.x0 && r.y1 > r.y0) Record(std::move(r));
                    i += 6;
                    continue;
                }
            }
        }
        const int t[3] = {idx[i], idx[i + 1], idx[i + 2]};
        i += 3;
        if (!valid(t[0]) || !valid(t[1]) || !valid(t[2])) continue;
        // A command has a single colour, taken from the first corner of its triangles, so another
        // colour starts a new command.
        if (!tris.triangles.empty() && !(tris.color == v[t[0]].color)) flushTris();
        // One command is drawn through one texture map: a triangle off the command's map
        // (the next of several turned images of one picture) starts a command of its own.
        if (texture > 0 && !tris.triangles.empty() &&
            !(OnMap(tris.triangles.data(), v[t[0]]) && OnMap(tris.triangles.data(), v[t[1]]) &&
              OnMap(tris.triangles.data(), v[t[2]])))
            flushTris();
        tris.color = v[t[0]].color;
        for (int k : t) tris.triangles.push_back(v[k]);
    }
    flushTris();
}

// ---- drawing ----

void SoftwareCompositor::DrawRect(const Command& c) {
    // The bounds say which pixels are written, while the rectangle as placed sets the scale, so a
    // picture partly off screen is not squeezed. Placed at x -20, it is drawn from pixel 0 and
    // read from 20 pixels in.
    const int X0 = c.bx0, Y0 = c.by0;
    // The rect as placed (before clipping to the screen), in whole pixels.
    const int rx0 = int(std::lround(c.x0)), ry0 = int(std::lround(c.y0));
    const int W = int(std::lround(c.x1)) - rx0, H = int(std::lround(c.y1)) - ry0;
    if (W <= 0 || H <= 0) return;
    const int cw = c.bx1 - c.bx0, ch = c.by1 - c.by0;
    const float alpha = std::clamp(c.color.a, 0.0f, 1.0f);
    if (alpha <= 0) return;
    Texture* tex = Find(c.texture);
    if (!tex) {
        Solid s(c.color);
        // An opaque colour hides what lies below, so it is copied rather than blended.
        pixman_image_composite32(alpha >= 1 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, s.image, nullptr, m_target, 0,
                                 0, 0, 0, X0, Y0, cw, ch);
        return;
    }
    const float sx0 = c.u0 * float(tex->w), sx1 = c.u1 * float(tex->w);
    const float sy0 = c.v0 * float(tex->h), sy1 = c.v1 * float(tex->h);
    // One texel for each pixel, starting on a whole texel: the texture can be read directly,
    // without filter or cache. A mirrored picture has a negative span and fails the test.
    const bool unscaled = Near(sx1 - sx0, float(W)) && Near(sy1 - sy0, float(H)) &&
                          Near(sx0, std::round(sx0)) && Near(sy0, std::round(sy0));
    const std::uint32_t tint = TintOf(c.color);
    // Offsets into the source for the clipped part.
    const int ox = X0 - rx0, oy = Y0 - ry0;

    if (tex->white) {
        // White at some alpha: the colour itself, masked by the texture.
        pixman_image_t* mask = tex->image;
        int mx = int(std::lround(sx0)) + ox, my = int(std::lround(sy0)) + oy;
        if (!unscaled) {
            // Cached without a tint, since the colour comes from the solid source; one part then
            // serves the same text in any colour.
            Scaled* part = ScaledPart(c.texture, *tex, sx0, sy0, sx1, sy1, W, H, kNoTint);
            if (!part) return;
            mask = part->image;
            mx = ox;
            my = oy;
        }
        Solid s(c.color);
        pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, m_target, 0, 0, mx, my, X0, Y0, cw, ch);
        return;
    }
    pixman_image_t* src = tex->image;
    bool opaque = tex->opaque;
    int sx = int(std::lround(sx0)) + ox, sy = int(std::lround(sy0)) + oy;
    if (!unscaled || tint != kNoTint) {
        // A tint sends even an unscaled picture through the cache, because it is multiplied into a
        // copy and the texture keeps its own colours.
        Scaled* part = ScaledPart(c.texture, *tex, sx0, sy0, sx1, sy1, W, H, tint);
        if (!part) return;
        src = part->image;
        opaque = part->opaque;
        // The part begins at the rectangle's corner, so only the clipped offset is left to skip.
        sx = ox;
        sy = oy;
    }
    if (alpha >= 1) {
        pixman_image_composite32(opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, nullptr, m_target, sx, sy, 0,
                                 0, X0, Y0, cw, ch);
    } else {
        // A mask of one value fades the whole source evenly by the opacity.
        Solid m(Color{alpha, alpha, alpha, alpha});
        pixman_image_composite32(PIXMAN_OP_OVER, src, m.image, m_target, sx, sy, 0, 0, X0, Y0, cw, ch);
    }
}

// Renders the triangles' coverage into a mask, then paints the colour or the mapped texture
// through it. The mask's origin is the corner of the bounds, so its coordinates are screen
// coordinates less bx0 and by0. Once the mask is made, each way out has to release it.
void SoftwareCompositor::DrawTriangleList(const Command& c) {
    const int bw = c.bx1 - c.bx0, bh = c.by1 - c.by0;
    const std::size_t n = c.triangles.size() / 3;
    if (n == 0 || c.color.a <= 0) return;
    // The coverage of the triangles, anti-aliased, in a mask over their bounds.
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, bw, bh, nullptr, 0);
    if (!mask) return;
    std::vector<pixman_triangle_t> tris(n);
    auto fx = [](float f) { return pixman_double_to_fixed(double(f)); };
    for (std::size_t i = 0; i < n; ++i) {
        const Vertex* t = &c.triangles[i * 3];
        tris[i] = {{fx(t[0].pos.x), fx(t[0].pos.y)},
                   {fx(t[1].pos.x), fx(t[1].pos.y)},
                   {fx(t[2].pos.x), fx(t[2].pos.y)}};
    }
    // Coverage adds up, so two triangles that share an edge fill the pixels along it together and
    // leave no seam.
    pixman_add_triangles(mask, -c.bx0, -c.by0, int(n), tris.data());

    Texture* tex = Find(c.texture);
    if (!tex) {
        Solid s(c.color);
        pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, m_target, 0, 0, 0, 0, c.bx0, c.by0, bw, bh);
        pixman_image_unref(mask);
        return;
    }
    // Texture coordinates follow the first triangle's affine map (the canvas renderer's
    // fans and rotated quads keep one map for all their triangles).
    const Vertex* t = c.triangles.data();
    const double px1 = t[1].pos.x - t[0].pos.x, py1 = t[1].pos.y - t[0].pos.y;
    const double px2 = t[2].pos.x - t[0].pos.x, py2 = t[2].pos.y - t[0].pos.y;
    const double det = px1 * py2 - px2 * py1;
    if (std::abs(det) < 1e-9) {
        pixman_image_unref(mask);
        return;
    }
    const double tw = tex->w, th = tex->h;
    const double su1 = (t[1].uv.x - t[0].uv.x) * tw, sv1 = (t[1].uv.y - t[0].uv.y) * th;
    const double su2 = (t[2].uv.x - t[0].uv.x) * tw, sv2 = (t[2].uv.y - t[0].uv.y) * th;
    // [su; sv] = A [px; py], A = E D^-1
    const double a = (su1 * py2 - su2 * py1) / det, b = (su2 * px1 - su1 * px2) / det;
    const double cc = (sv1 * py2 - sv2 * py1) / det, d = (sv2 * px1 - sv1 * px2) / det;
    // Offsets that put the first corner on its own texel. With 100 texels drawn 50 pixels wide
    // from x 20, a is 2 and e is 0 - 2 * 20 = -40, so x 20 reads texel 0 and x 70 reads texel 100.
    const double e = t[0].uv.x * tw - a * t[0].pos.x - b * t[0].pos.y;
    const double f = t[0].uv.y * th - cc * t[0].pos.x - d * t[0].pos.y;

    const std::uint32_t tint = TintOf(c.color);
    pixman_image_t* src = tex->image;
    if (tint != kNoTint && !tex->white) {
        // Tinted at the texture's own size, so the map worked out above fits the copy as well.
        Scaled* whole = ScaledPart(c.texture, *tex, 0, 0, float(tex->w), float(tex->h), tex->w, tex->h, tint);
        if (!whole) {
            pixman_image_unref(mask);
            return;
        }
        src = whole->image;
        // A new pixman image does not repeat, so samples just beyond its border would be
        // transparent and thin out the picture's edges.
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    }
    if (c.color.a < 1 || tex->white) {
        // Fold the opacity (or, for white texts, the colour) into the mask.
        Color k = tex->white ? c.color : Color{1, 1, 1, c.color.a};
        float al = std::clamp(k.a, 0.0f, 1.0f);
        Solid s(Color{al, al, al, al});
        // IN leaves the source's alpha multiplied by the mask's, so full coverage at opacity 0.5
        // becomes about one half.
        pixman_image_composite32(PIXMAN_OP_IN, s.image, nullptr, mask, 0, 0, 0, 0, 0, 0, bw, bh);
    }
    pixman_transform_t m;
    pixman_transform_init_identity(&m);
    m.matrix[0][0] = pixman_double_to_fixed(a);
    m.matrix[0][1] = pixman_double_to_fixed(b);
    m.matrix[0][2] = pixman_double_to_fixed(e);
    m.matrix[1][0] = pixman_double_to_fixed(cc);
    m.matrix[1][1] = pixman_double_to_fixed(d);
    m.matrix[1][2] = pixman_double_to_fixed(f);
    pixman_image_set_transform(src, &m);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    if (tex->white) {
        // The texture's alpha masks the colour: combine it into the coverage first.
        pixman_image_composite32(PIXMAN_OP_IN, src, nullptr, mask, c.bx0, c.by0, 0, 0, 0, 0, bw, bh);
        // Alpha is 1 because the opacity is already in the mask and would count twice.
        Solid s(Color{c.color.r, c.color.g, c.color.b, 1});
        pixman_image_composite32(PIXMAN_OP_OVER, s.image, mask, m_target, 0, 0, 0, 0, c.bx0, c.by0, bw, bh);
    } else {
        // The source offset is the screen position itself, since the transform takes screen
        // coordinates to texels.
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, m_target, c.bx0, c.by0, 0, 0, c.bx0, c.by0, bw,
                                 bh);
    }
    // The image is shared with later draws, and DrawRect reads it texel by texel, so a transform
    // left on it would distort them.
    pixman_image_set_transform(src, nullptr);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_unref(mask);
}

void SoftwareCompositor::Draw(const Command& c) {
    if (c.rect)
        DrawRect(c);
    else
        DrawTriangleList(c);
}

// Finds the damage, clears it, replays the commands that touch it in their order, and keeps this
// frame's commands for the next comparison. Returns the box around the damage, which may also span
// unchanged pixels between damaged areas.
PixelRect SoftwareCompositor::End() {
    m_lastCalls = m_calls;
    pixman_region32_t damage;
    pixman_region32_init(&damage);
    if (m_full) {
        pixman_region32_union_rect(&damage, &damage, 0, 0, unsigned(m_w), unsigned(m_h));
    } else {
        // Match this frame's draws to the last frame's in order; whatever is left
        // unmatched on either side (new, gone, moved, reordered) is damage.
        constexpr std::size_t kLookahead = 64;
        std::vector<bool> matchedOld(m_last.size(), false);
        std::size_t next = 0;
        auto damageBox = [&](const Command& c) {
            pixman_region32_union_rect(&damage, &damage, c.bx0, c.by0, unsigned(c.bx1 - c.bx0),
                                       unsigned(c.by1 - c.by0));
        };
        for (const Command& c : m_frame) {
            // Searches forward from the last match, over a limited stretch. If the last frame drew
            // A B C and this one A C, then A and C match and only B's box is damaged. A match
            // further away is missed, which costs a redraw but leaves the picture right.
            std::size_t found = m_last.size();
            for (std::size_t j = next; j < m_last.size() && j < next + kLookahead; ++j)
                if (m_last[j] == c) {
                    found = j;
                    break;
                }
            if (found == m_last.size()) {
                damageBox(c);
            } else {
                matchedOld[found] = true;
                // Matches only move forward, so a changed order shows up: with A B before and B A
                // now, B matches, A does not, and A's box is redrawn.
                next = found + 1;
            }
        }
        for (std::size_t j = 0; j < m_last.size(); ++j)
            if (!matchedOld[j]) damageBox(m_last[j]);
    }

    PixelRect bounds;
    if (pixman_region32_not_empty(&damage)) {
        // Many small boxes cost more as a clip than their bounds cost to redraw.
        if (pixman_region32_n_rects(&damage) > 24) {
            // Copied by value, because the pointer leads into the region that is released next.
            pixman_box32_t ext = *pixman_region32_extents(&damage);
            pixman_region32_fini(&damage);
            pixman_region32_init_rect(&damage, ext.x1, ext.y1, unsigned(ext.x2 - ext.x1),
                                      unsigned(ext.y2 - ext.y1));
        }
        const pixman_box32_t ext = *pixman_region32_extents(&damage);
        // When a single box covers the whole target, no clip is set and the commands need no test
        // against the damage.
        const bool whole = ext.x1 <= 0 && ext.y1 <= 0 && ext.x2 >= m_w && ext.y2 >= m_h &&
                           pixman_region32_n_rects(&damage) == 1;
        if (!whole) pixman_image_set_clip_region32(m_target, &damage);
        // Alpha is forced to 1, so the frame is opaque whatever the clear colour says; SavePng
        // relies on that.
        Solid clear(Color{m_clear.r, m_clear.g, m_clear.b, 1});
        pixman_image_composite32(PIXMAN_OP_SRC, clear.image, nullptr, m_target, 0, 0, 0, 0, ext.x1, ext.y1,
                                 ext.x2 - ext.x1, ext.y2 - ext.y1);
        for (const Command& c : m_frame) {
            // A command that touches the damage is drawn under the clip, over freshly cleared
            // pixels. Translucent draws therefore do not blend a second time onto their own
            // earlier result.
            pixman_box32_t box{c.bx0, c.by0, c.bx1, c.by1};
            if (!whole && pixman_region32_contains_rectangle(&damage, &box) == PIXMAN_REGION_OUT) continue;
            if (!c.clipped) {
                Draw(c);
                continue;
            }
            // Inside its clipping rectangle (and the damage).
            pixman_region32_t clip;
            // Record already cut the bounds to the clipping rectangle, so they can serve as the
            // clip.
            pixman_region32_init_rect(&clip, c.bx0, c.by0, unsigned(c.bx1 - c.bx0), unsigned(c.by1 - c.by0));
            if (!whole) pixman_region32_intersect(&clip, &clip, &damage);
            pixman_image_set_clip_region32(m_target, &clip);
            Draw(c);
            // Restores the frame's clip; otherwise the commands that follow would be confined to
            // this one's rectangle.
            pixman_image_set_clip_region32(m_target, whole ? nullptr : &damage);
            pixman_region32_fini(&clip);
        }
        if (!whole) pixman_image_set_clip_region32(m_target, nullptr);
        bounds = {ext.x1, ext.y1, ext.x2 - ext.x1, ext.y2 - ext.y1};
    }
    pixman_region32_fini(&damage);
    // This frame's commands become the reference for the next comparison, and the old list is
    // emptied for reuse.
    m_last.swap(m_frame);
    m_frame.clear();
    m_lastClear = m_clear;
    m_full = false;
    return bounds;
}

// Writes the pixels as the last End() left them; draws recorded since then are not in the picture.
// Returns false before the first Begin() or when the file cannot be written.
bool SoftwareCompositor::SavePng(const std::filesystem::path& file) const {
    if (m_pixels.empty()) return false;
    // The frame is opaque, so its premultiplied pixels are its plain colours.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(m_pixels.data()), m_w,
                                                           m_h, 32, Pitch(), SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
    if (!ok) Log::Warning(std::string("screenshot failed: ") + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine
