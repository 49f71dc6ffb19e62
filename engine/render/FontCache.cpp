// Fonts by (file, pixel size) and rendered text textures in a bounded LRU.
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace engine {
namespace {
constexpr int kMaxPixelSize = 512;
constexpr std::size_t kMaxFonts = 64;  // sizes change with the window; old ones are closed
}  // namespace

FontCache::FontCache(RenderBackend& backend, const Resources& resources, std::size_t capacity)
    : m_backend(backend), m_resources(resources), m_capacity(std::max<std::size_t>(1, capacity)) {
    // TTF_Init counts its callers, so this pairs with the TTF_Quit below.
    m_ttf = TTF_Init() == 0;
    if (!m_ttf) Log::Warning(std::string("fonts unavailable: ") + TTF_GetError());
}

FontCache::~FontCache() {
    for (auto& [key, tex] : m_lru) m_backend.DestroyTexture(tex.id);
    for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
    if (m_ttf) TTF_Quit();
}

std::filesystem::path FontCache::FontFile(const std::string& name) {
    auto it = m_fontFiles.find(name);
    if (it != m_fontFiles.end()) return it->second;
    std::filesystem::path file;
    if (auto found = m_resources.Resolve("Fonts/" + name, {".ttf", ".otf"})) {
        file = *found;
    } else {
        file = name == "bold" ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
    m_fontFiles[name] = file;
    return file;
}

int FontCache::Measure(const std::string& font, int pixelSize, std::string_view text) {
    if (!m_ttf || text.empty() || pixelSize < 1) return 0;
    TTF_Font* f = Font(FontFile(font), pixelSize);
    if (!f) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

TTF_Font* FontCache::Font(const std::filesystem::path& file, int pixelSize) {
    auto key = std::make_pair(file.string(), pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    if (m_fonts.size() >= kMaxFonts) {
        // Rendered textures do not need their font; start the set afresh.
        for (auto& [k, font] : m_fonts) TTF_CloseFont(font);
        m_fonts.clear();
    }
    TTF_Font* font = TTF_OpenFont(key.first.c_str(), pixelSize);
    if (!font) {
        if (!m_reportedFonts[key.first]) {
            m_reportedFonts[key.first] = true;
            Log::Warning("font " + key.first + " cannot be opened: " + TTF_GetError());
        }
        return nullptr;
    }
    m_fonts[key] = font;
    return font;
}

TextureInfo FontCache::Get(const TextRequest& request) {
    if (!m_ttf || request.text.empty()) return {};
    m_key.clear();
    m_key += request.font;
    m_key += '\x1f';
    m_key += std::to_string(request.pixelSize);
    m_key += '\x1f';
    m_key += std::to_string(request.outline);
    m_key += '\x1f';
    m_key += std::to_string(request.wrapWidth);
    m_key += '\x1f';
    m_key += std::to_string(request.align);
    m_key += '\x1f';
    m_key += request.text;
    auto it = m_index.find(m_key);
    if (it != m_index.end()) {
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second;
    }
    TextureInfo tex = Render(request);
    m_lru.emplace_front(m_key, tex);
    m_index[m_key] = m_lru.begin();
    while (m_lru.size() > m_capacity) {
        m_backend.DestroyTexture(m_lru.back().second.id);
        m_index.erase(m_lru.back().first);
        m_lru.pop_back();
    }
    return tex;
}

TextureInfo FontCache::Render(const TextRequest& request) {
    int size = std::clamp(request.pixelSize, 1, kMaxPixelSize);
    std::filesystem::path file = FontFile(request.font);
    TTF_Font* font = Font(file, size);
    if (!font) return {};
    std::string text(request.text);
    TTF_SetFontOutline(font, std::max(0, request.outline));
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (request.wrapWidth > 0) {
        TTF_SetFontWrappedAlign(font, request.align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : request.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(
            font, text.c_str(), white, static_cast<Uint32>(request.wrapWidth + 2 * request.outline));
    } else {
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    TTF_SetFontOutline(font, 0);
    if (!surface) {
        if (!m_reportedFonts[file.string() + "#render"]) {
            m_reportedFonts[file.string() + "#render"] = true;
            Log::Warning("text cannot be rendered with " + file.string() + ": " + TTF_GetError());
        }
        return {};
    }
    TextureInfo tex = m_backend.CreateTexture(surface);
    SDL_FreeSurface(surface);
    ++m_renders;
    return tex;
}

}  // namespace engine
