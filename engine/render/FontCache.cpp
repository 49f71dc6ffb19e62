// Fonts by (file, pixel size) and rendered text textures in a bounded LRU.
#include "engine/render/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resource/Resources.h"

namespace engine {
namespace {
// Larger requests are rendered at this size, which bounds the pictures a huge window or scale can
// ask for.
constexpr int kMaxPixelSize = 512;
constexpr std::size_t kMaxFonts = 64;  // sizes change with the window; old ones are closed
// Also the order in which these fonts are tried when the language is none of them.
constexpr const char* kCjkLanguages[] = {"ja", "ko", "zh"};

// The code points of UTF-8 text with the byte offset each starts at; a broken byte is U+FFFD.
struct CodePoint {
    char32_t c;
    std::size_t at, size;
};
// Every byte ends up in exactly one code point, broken ones included, so at and size can be used
// to cut the original text without losing anything.
std::vector<CodePoint> Decode(std::string_view s) {
    std::vector<CodePoint> out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 110 starts two bytes, 1110 three, 11110 four.
        // 0 marks a byte that cannot start a character.
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = 0xFFFD;
        // A bad lead byte, or a sequence cut off by the end of the text, uses up one byte, so the
        // loop moves on.
        if (n == 0 || i + n > s.size()) {
            n = 1;
        } else {
            // The mask keeps the lead byte's payload, and each following byte adds six bits: E3 81
            // 82 gives 3, then 0xC1, then 0x3042.
            c = n == 1 ? b : char32_t(b & (0x7F >> n));
            for (std::size_t k = 1; k < n; ++k) {
                const unsigned char x = static_cast<unsigned char>(s[i + k]);
                if ((x >> 6) != 2) {
                    // Only the bytes before the offending one are consumed, since that one may
                    // itself start a valid character.
                    c = 0xFFFD, n = k;
                    break;
                }
                c = (c << 6) | (x & 0x3F);
            }
        }
        out.push_back({c, i, n});
        i += n;
    }
    return out;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool BreaksAnywhere(char32_t c) {
    // Ideographs with kana and CJK punctuation, Hangul syllables, compatibility ideographs, and
    // the half and full width forms.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F);
}
// Punctuation that never starts a line (it stays with the character before it).
bool ClosesLine(char32_t c) {
    switch (c) {
        case U'、':
        case U'。':
        case U'，':
        case U'．':
        case U'！':
        case U'？':
        case U'：':
        case U'；':
        case U'）':
        case U'」':
        case U'』':
        case U'ー':
        case U'…':
        case U'!':
        case U'?':
        case U'.':
        case U',':
        case U':':
        case U';':
        case U')':
            return true;
        default:
            return false;
    }
}
// Blanks are not looked up in a font, so a font lacking the ideographic space is not passed over
// for it and a line feed is not reported missing.
bool Skipped(char32_t c) {
    return c == U' ' || c == U'\n' || c == U'\t' || c == U'\r' || c == 0x3000;
}
}  // namespace

// The capacity is at least 1, because Get trims the list after adding to it: with 0 it would
// destroy the very texture it is about to return.
FontCache::FontCache(RenderBackend& backend, const Resources& resources, std::size_t capacity)
    : m_backend(backend), m_resources(resources), m_capacity(std::max<std::size_t>(1, capacity)) {
    // TTF_Init counts its callers, so this pairs with the TTF_Quit below.
    m_ttf = TTF_Init() == 0;
    if (!m_ttf) Log::Warning(std::string("fonts unavailable: ") + TTF_GetError());
}

// The fonts have to be closed before TTF_Quit shuts the library down, and the backend must still
// be alive to take the textures back.
FontCache::~FontCache() {
    for (auto& [key, tex] : m_lru) m_backend.DestroyTexture(tex.id);
    for (auto& [key, font] : m_fonts) TTF_CloseFont(font);
    if (m_ttf) TTF_Quit();
}

// The answer is remembered per name, the system fallback included. The fallback path is not tested
// here; Font reports it if it does not open.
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

// The order in which FileFor tries fonts. The first entry is always present; the others are added
// only when the file is found.
std::vector<std::filesystem::path> FontCache::Chain(const std::string& name, std::string_view language) {
    std::vector<std::filesystem::path> chain{FontFile(name)};
    auto add = [&](const std::string& file) {
        if (auto found = m_resources.Resolve("Fonts/" + file, {".ttf", ".otf"})) chain.push_back(*found);
    };
    add("noto-" + name);
    // Only the part before the underscore counts. For "bold" and "ja_JP" the order is bold,
    // noto-bold, then cjk-ja-bold, cjk-ko-bold and cjk-zh-bold. The text's own language goes first
    // because these scripts share code points that are drawn differently.
    const std::string base(language.substr(0, language.find('_')));
    for (const char* cjk : kCjkLanguages)
        if (base == cjk) add(std::string("cjk-") + cjk + "-" + name);
    for (const char* cjk : kCjkLanguages)
        if (base != cjk) add(std::string("cjk-") + cjk + "-" + name);
    return chain;
}

// Coverage does not depend on the size, so one small size serves all such checks. A font that does
// not open counts as having nothing, and returns false even for an empty list.
bool FontCache::Provides(const std::filesystem::path& file, const std::vector<char32_t>& chars, int* count) {
    TTF_Font* f = Font(file, 16);
    int have = 0;
    if (f)
        for (char32_t c : chars) have += TTF_GlyphIsProvided32(f, Uint32(c)) ? 1 : 0;
    if (count) *count = have;
    return f && have == int(chars.size());
}

// One file draws the whole text; fonts are not mixed within it. The first file that has every
// character wins, otherwise the one with the most.
std::filesystem::path FontCache::FileFor(const std::string& name, std::string_view language,
                                         std::string_view text) {
    std::vector<char32_t> chars;
    // Each character counts once, so a frequent one does not outweigh several rare ones.
    for (const CodePoint& p : Decode(text))
        if (!Skipped(p.c) && std::find(chars.begin(), chars.end(), p.c) == chars.end()) chars.push_back(p.c);
    const auto chain = Chain(name, language);
    std::filesystem::path best = chain.front();
    int bestCount = -1;
    for (const auto& file : chain) {
        int count = 0;
        if (Provides(file, chars, &count)) return file;
        // Strictly greater, so a tie keeps the earlier file: counts of 7, 9 and 9 choose the
        // second.
        if (count > bestCount) best = file, bestCount = count;
    }
    return best;
}

// Looks in the same file Render would choose. A character is listed once for each time it occurs,
// and with no usable font every character but the blanks is listed.
std::vector<char32_t> FontCache::MissingGlyphs(const std::string& name, std::string_view language,
                                               std::string_view text) {
    std::vector<char32_t> missing;
    TTF_Font* f = m_ttf ? Font(FileFor(name, language, text), 16) : nullptr;
    for (const CodePoint& p : Decode(text))
        if (!Skipped(p.c) && (!f || !TTF_GlyphIsProvided32(f, Uint32(p.c)))) missing.push_back(p.c);
    return missing;
}

std::vector<std::string> FontCache::WrapLines(const std::string& name, int pixelSize, std::string_view text,
                                              int width, std::string_view language) {
    TTF_Font* f =
        m_ttf ? Font(FileFor(name, language, text), std::clamp(pixelSize, 1, kMaxPixelSize)) : nullptr;
    if (!f) return {std::string(text)};
    // Widths are measured without an outline; the caller has already taken the outline off the
    // width it passes. The setting stays on the shared font, so Render sets its own after this
    // call.
    TTF_SetFontOutline(f, 0);
    auto wide = [&](const std::string& s) {
        int w = 0, h = 0;
        return s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0 ? 0 : w;
    };
    auto visible = [](const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; };
    // For a string of nothing but spaces the search gives npos, and the minimum turns that into
    // erasing all of it.
    auto trimFront = [](std::string& s) { s.erase(0, std::min(s.size(), s.find_first_not_of(' '))); };
    std::vector<std::string> lines;
    std::size_t start = 0;
    // One round per paragraph. A line feed at the very end leads to one more round with an empty
    // paragraph, so it yields a blank last line.
    while (true) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view para = text.substr(start, end - start);
        // Pieces a line may end after: a word with the spaces before it, or one CJK character
        // with the closing punctuation after it.
        std::vector<std::string> pieces;
        std::string piece;
        bool lastBreaks = false;
        for (const CodePoint& p : Decode(para)) {
            const std::string_view bytes = para.substr(p.at, p.size);
            if (p.c == U' ' || p.c == 0x3000) {
                // A space begins a new piece and so travels with the word after it: "to be"
                // becomes "to" and " be".
                if (visible(piece)) pieces.push_back(std::move(piece)), piece.clear();
                piece += bytes;
                continue;
            }
            const bool breaks = BreaksAnywhere(p.c);
            // lastBreaks also allows a break between a CJK character and a Latin word after it.
            // Closing punctuation is held back, so 日本。 splits into 日 and 本。
            if (visible(piece) && (breaks || lastBreaks) && !ClosesLine(p.c))
                pieces.push_back(std::move(piece)), piece.clear();
            piece += bytes;
            lastBreaks = breaks;
        }
        if (!piece.empty()) pieces.push_back(std::move(piece));
        std::string line;
        auto flush = [&] {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(std::move(line));
            line.clear();
        };
        for (std::string& pc : pieces) {
            // Spaces at the start of a line are dropped, so a wrapped word does not begin with the
            // gap that preceded it.
            if (!visible(line)) {
                line.clear();
                trimFront(pc);
            }
            // Measured as one joined string, because kerning can make it differ from the sum of
            // its parts.
            if (wide(line + pc) <= width) {
                line += pc;
                continue;
            }
            if (visible(line)) {
                flush();
                trimFront(pc);
                if (wide(pc) <= width) {
                    line = pc;
                    continue;
                }
            }
            // A piece wider than a whole line (a long compound word) breaks between characters.
            for (const CodePoint& p : Decode(pc)) {
                const std::string bytes = pc.substr(p.at, p.size);
                // The line must already show something before it is closed, so even a width
                // narrower than one character puts a character on each line instead of looping
                // over empty ones.
                if (visible(line) && wide(line + bytes) > width) flush();
                if (line.empty() && bytes == " ") continue;
                line += bytes;
            }
        }
        // Runs for an empty paragraph too, which is how a blank line keeps its place.
        flush();
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

// The width of a single unwrapped line. It does not set the outline itself and relies on Render
// and WrapLines leaving the shared font at 0.
int FontCache::Measure(const std::string& font, int pixelSize, std::string_view text,
                       std::string_view language) {
    if (!m_ttf || text.empty() || pixelSize < 1) return 0;
    TTF_Font* f = Font(FileFor(font, language, text), pixelSize);
    if (!f) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, std::string(text).c_str(), &w, &h) != 0) return 0;
    return w;
}

// The cache owns the handles. Opening a new font when the set is full closes every font in it,
// which ends all handles given out before.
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
        // Failures are not cached, so opening is tried again on later calls; this flag, kept per
        // file and not per size, limits the warning to one.
        if (!m_reportedFonts[key.first]) {
            m_reportedFonts[key.first] = true;
            Log::Warning("font " + key.first + " cannot be opened: " + TTF_GetError());
        }
        return nullptr;
    }
    m_fonts[key] = font;
    return font;
}

// A failed render is stored as well, with id 0, so it is not repeated until its entry falls out of
// the list.
TextureInfo FontCache::Get(const TextRequest& request) {
    if (!m_ttf || request.text.empty()) return {};
    m_key.clear();
    // Every field that changes the picture belongs in the key; one left out would return a picture
    // made for another request. The text goes last, after the separators, so its content cannot be
    // mistaken for another field.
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
    m_key += request.language;
    m_key += '\x1f';
    m_key += request.text;
    auto it = m_index.find(m_key);
    if (it != m_index.end()) {
        // Moves the entry to the front without copying it, and the iterators held in m_index stay
        // valid.
        m_lru.splice(m_lru.begin(), m_lru, it->second);
        return it->second->second;
    }
    TextureInfo tex = Render(request);
    m_lru.emplace_front(m_key, tex);
    m_index[m_key] = m_lru.begin();
    // The front is the newest entry, so the back is the least recently used. The index is erased
    // first because its key is read from the entry about to go.
    while (m_lru.size() > m_capacity) {
        m_backend.DestroyTexture(m_lru.back().second.id);
        m_index.erase(m_lru.back().first);
        m_lru.pop_back();
    }
    return tex;
}

TextureInfo FontCache::Render(const TextRequest& request) {
    int size = std::clamp(request.pixelSize, 1, kMaxPixelSize);
    std::filesystem::path file = FileFor(request.font, request.language, request.text);
    TTF_Font* font = Font(file, size);
    if (!font) return {};
    std::string text(request.text);
    // The ink is white and takes its colour from the vertices when drawn, so one picture serves
    // every colour and the colour is not part of the key.
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = nullptr;
    if (request.wrapWidth > 0) {
        // Our own line breaking (SDL_ttf breaks only at spaces): the lines are drawn one by one
        // and merged into one picture, one line height apart, aligned as asked.
        const auto lines = WrapLines(request.font, size, request.text, request.wrapWidth, request.language);
        TTF_SetFontOutline(font, std::max(0, request.outline));
        std::vector<SDL_Surface*> drawn;
        // Starts at 1 so that a text of blank lines alone still gets a valid surface.
        int w = 1;
        for (const std::string& line : lines) {
            // A blank line keeps a null entry, so the index of each later line still gives its
            // height.
            SDL_Surface* l = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), white);
            if (l && l->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(l, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(l);
                l = c;
            }
            drawn.push_back(l);
            if (l) w = std::max(w, l->w);
        }
        const int step = TTF_FontLineSkip(font);
        const int lineH = TTF_FontHeight(font) + 2 * std::max(0, request.outline);
        // Every line but the last adds one step, and the last needs its full height: 3 lines with
        // a step of 20 and a lineH of 28 make 68.
        const int h = std::max(1, int(lines.size() - 1) * step + lineH);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            SDL_FillRect(surface, nullptr, 0);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                SDL_Surface* l = drawn[i];
                if (!l) continue;
                const int x0 = request.align == 0 ? 0 : request.align == 2 ? w - l->w : (w - l->w) / 2;
                const int y0 = int(i) * step;
                // White ink on clear: a pixel keeps the stronger of the overlapping coverages.
                for (int y = 0; y < l->h && y0 + y < h; ++y) {
                    const auto* src =
                        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(l->pixels) + y * l->pitch);
                    auto* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                          (y0 + y) * surface->pitch);
                    for (int x = 0; x < l->w && x0 + x < w; ++x) {
                        // Neighbouring lines can overlap when the step is smaller than their
                        // height. Taking the larger alpha stops the empty rows of one line from
                        // erasing the ink of the one above.
                        const Uint32 a = src[x] >> 24;
                        if (a > (dst[x0 + x] >> 24)) dst[x0 + x] = (a << 24) | 0xFFFFFFu;
                    }
                }
            }
        }
        for (SDL_Surface* l : drawn)
            if (l) SDL_FreeSurface(l);
    } else {
        TTF_SetFontOutline(font, std::max(0, request.outline));
        surface = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    // The outline is a setting on the shared font, so it is put back for the next user.
    TTF_SetFontOutline(font, 0);
    if (!surface) {
        // The suffix keeps this warning apart from the one for a font that does not open, so each
        // is logged once per file.
        if (!m_reportedFonts[file.string() + "#render"]) {
            m_reportedFonts[file.string() + "#render"] = true;
            Log::Warning("text cannot be rendered with " + file.string() + ": " + TTF_GetError());
        }
        return {};
    }
    TextureInfo tex = m_backend.CreateTexture(surface);
    SDL_FreeSurface(surface);
    // Counts pictures really made; hits in the cache do not reach this line.
    ++m_renders;
    return tex;
}

}  // namespace engine
