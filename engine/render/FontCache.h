// Fonts and rendered texts for the canvas renderer. Fonts are opened once per file and
// pixel size; a text is rendered once (white, so vertex colour tints it) into a backend
// texture and kept in a bounded least-recently-used cache, so drawing an unchanged
// label every frame costs a lookup.
#pragma once
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/RenderBackend.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Resources;

struct TextRequest {
    std::string font = "regular";  // "regular" or "bold"
    int pixelSize = 16;
    std::string_view text;
    int outline = 0;            // outline thickness in pixels; 0 = the fill itself
    int wrapWidth = 0;          // pixels; 0 = one line
    int align = 1;              // 0 left, 1 centre, 2 right (lines of wrapped text)
    std::string_view language;  // the shown table's language: picks among the fallback fonts
};

class FontCache {
  public:
    static constexpr std::size_t kDefaultCapacity = 512;

    FontCache(RenderBackend& backend, const Resources& resources, std::size_t capacity = kDefaultCapacity);
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The texture of a rendered text; id 0 when it cannot be rendered (logged once a font).
    TextureInfo Get(const TextRequest& request);
    // The font file used for a font name: the assets' Fonts/<name>, else the system's DejaVu.
    std::filesystem::path FontFile(const std::string& name);

    // The width in pixels of one line of text; 0 when no font opens.
    int Measure(const std::string& font, int pixelSize, std::string_view text,
                std::string_view language = {});
    // The font files tried for a text, in order: the named font, then the fallbacks (Noto for
    // scripts the named font lacks, the CJK font of `language` before the other CJK fonts).
    std::vector<std::filesystem::path> Chain(const std::string& name, std::string_view language);
    // The file of the chain that draws the text: the first one with a glyph for every character.
    std::filesystem::path FileFor(const std::string& name, std::string_view language, std::string_view text);
    // The characters of the text the chosen font has no glyph for.
    std::vector<char32_t> MissingGlyphs(const std::string& name, std::string_view language,
                                        std::string_view text);
    // The lines a text breaks into at `width` pixels: at spaces, between CJK characters (closing
    // punctuation stays with the character before it) and inside a word too long for a line.
    std::vector<std::string> WrapLines(const std::string& name, int pixelSize, std::string_view text,
                                       int width, std::string_view language = {});

    std::size_t Size() const { return m_lru.size(); }
    std::size_t Renders() const { return m_renders; }  // textures made so far (for tests)

  private:
    TTF_Font* Font(const std::filesystem::path& file, int pixelSize);
    bool Provides(const std::filesystem::path& file, const std::vector<char32_t>& chars,
                  int* count = nullptr);
    TextureInfo Render(const TextRequest& request);

    RenderBackend& m_backend;
    const Resources& m_resources;
    std::size_t m_capacity;
    bool m_ttf = false;
    std::map<std::string, std::filesystem::path> m_fontFiles;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::map<std::string, bool> m_reportedFonts;
    using Entry = std::pair<std::string, TextureInfo>;
    std::list<Entry> m_lru;  // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
    std::string m_key;
    std::size_t m_renders = 0;
};

}  // namespace engine
