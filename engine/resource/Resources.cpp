// Resource lookup, text assets and prefab instantiation.
#include "engine/resource/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/resource/AssetAlias.h"
#include "engine/scene/Node.h"

namespace engine {

// Finds files by relative path in an ordered list of roots and turns them into text, parsed
// prefabs and node trees. Resolve checks the path and searches the roots; LoadText reads what it
// finds, and PrefabJson parses that text and keeps it. Instantiate and Build call each other for
// nested prefabs, with ApplyNode writing the JSON values onto the nodes. A root put in front takes
// precedence and can change which file a path means, which is why the cache is cleared here.
void Resources::AddRootFront(std::filesystem::path root) {
    m_roots.insert(m_roots.begin(), std::move(root));
    ClearCache();
}

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.size() > 512) return false;
    // The list of allowed characters leaves out backslash and colon, so Windows separators and
    // drive letters are refused as well.
    for (char c : path) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.' || c == '/' || c == ' ';
        if (!ok) return false;
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        // Whole parts are compared, so "a..b" passes while "a/../b" and "a//b" do not.
        if (part == ".." || part == "." || part.empty()) return false;
        if (slash == std::string_view::npos) break;
        rest = rest.substr(slash + 1);
    }
    return true;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view path,
                                                        std::initializer_list<const char*> extensions) const {
    if (!IsSafePath(path)) return std::nullopt;
    // The root counts before the extension: a ".txt" in an earlier root wins over a ".json" in a
    // later one.
    for (const auto& root : m_roots) {
        for (const char* ext : extensions) {
            if (auto p = ResolveInRoot(root, path, ext)) return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    auto file = Resolve(path, {".json", ".txt"});
    if (!file) return std::nullopt;
    // Every text asset is JSON read within the JSON limits; a larger file is not even read.
    std::error_code ec;
    // When the size cannot be read, the load goes on and opening the file decides.
    if (auto size = std::filesystem::file_size(*file, ec); !ec && size > JsonLimits::kDefaultMaxBytes) {
        Log::Error("text asset " + std::string(path) + " is " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(JsonLimits::kDefaultMaxBytes) + " allowed; not read");
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("cannot read " + file->string());
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Resources::TextExists(std::string_view path) const {
    return Resolve(path, {".json", ".txt"}).has_value();
}

const nlohmann::json* Resources::PrefabJson(std::string_view path) const {
    // Only successful parses are kept, so a missing or broken prefab is looked up and logged again
    // at each request.
    if (auto it = m_prefabs.find(path); it != m_prefabs.end()) return it->second.get();
    auto text = LoadText(path);
    if (!text) {
        Log::Error("prefab not found: " + std::string(path));
        return nullptr;
    }
    nlohmann::json j;
    std::string error;
    if (!ParseJsonText(*text, path, j, error) || !j.is_object()) {
        Log::Error(error.empty() ? "prefab is not a JSON object: " + std::string(path) : "prefab " + error);
        return nullptr;
    }
    auto& slot = m_prefabs[std::string(path)];
    // The JSON sits behind its own pointer, so the address Instantiate is working from stays valid
    // while nested prefabs are added to the map.
    slot = std::make_unique<nlohmann::json>(std::move(j));
    return slot.get();
}

std::unique_ptr<Node> Resources::Instantiate(std::string_view path) const {
    static int depth = 0;  // nested prefabs; a prefab that contains itself stops here
    // The outermost call sees 0, so 17 levels can be open at once and the 18th is refused.
    if (depth > 16) {
        Log::Error("prefab nesting too deep (a prefab that contains itself?): " + std::string(path));
        return nullptr;
    }
    const nlohmann::json* j = PrefabJson(path);
    if (!j) return nullptr;
    ++depth;
    auto node = Build(*j);
    --depth;
    return node;
}

namespace {
// True when `j` is an array whose first `count` elements are all numbers.
bool Numbers(const nlohmann::json& j, std::size_t count) {
    if (!j.is_array() || j.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!j[i].is_number()) return false;
    return true;
}

Vec2 ReadVec2(const nlohmann::json& j, Vec2 fallback) {
    // A single number sets both components: "scale": 2 means (2, 2).
    if (j.is_number()) return {j.get<float>(), j.get<float>()};
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<float>(), j[1].get<float>()};
    return fallback;
}

Color ReadColor(const nlohmann::json& j, Color fallback) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) return fallback;
        unsigned v = 0;
        try {
            v = static_cast<unsigned>(std::stoul(s, nullptr, 16));
        } catch (...) {
            return fallback;
        }
        // Six digits carry no alpha and get an opaque one: "FF8000" becomes 0xFF8000FF, which
        // gives 1, about 0.5, 0 and 1.
        if (s.size() == 6) v = (v << 8) | 0xff;
        return {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
                (v & 255) / 255.0f};
    }
    // Three numbers mean an opaque colour. With four or more elements the fourth must be a number
    // too, or the whole colour falls back. Values are taken as they stand, without clamping.
    if (Numbers(j, j.size() >= 4 ? 4 : 3)) {
        Color c{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), 1};
        if (j.size() >= 4) c.a = j[3].get<float>();
        return c;
    }
    return fallback;
}

// Treats a missing key and a value of the wrong type alike: the conversion throws and the fallback
// is returned. ApplyNode mostly passes the current value as fallback, so a bad entry leaves the
// node as it was.
template <class T>
T Get(const nlohmann::json& j, const char* key, T fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    try {
        return it->get<T>();
    } catch (...) {
        return fallback;
    }
}

// Writes a description over the node's present state, mostly touching only what the JSON names.
// This is what lets an entry with "prefab" override single values of that prefab: the copy is
// built first, then the same entry is applied on top.
void ApplyNode(const Resources& res, const nlohmann::json& j, Node& node) {
    node.SetName(Get<std::string>(j, "name", node.Name()));
    if (j.contains("pos")) node.position = ReadVec2(j["pos"], node.position);
    if (j.contains("size")) node.size = ReadVec2(j["size"], node.size);
    if (j.contains("pivot")) node.pivot = ReadVec2(j["pivot"], node.pivot);
    // Sets both anchors first, so the two keys below can still move one of them: "anchor": 0.5
    // with "anchorMax": 1 spans from 0.5 to 1.
    if (j.contains("anchor")) node.anchorMin = node.anchorMax = ReadVec2(j["anchor"], node.anchorMin);
    if (j.contains("anchorMin")) node.anchorMin = ReadVec2(j["anchorMin"], node.anchorMin);
    if (j.contains("anchorMax")) node.anchorMax = ReadVec2(j["anchorMax"], node.anchorMax);
    if (j.contains("stretch")) {
        const auto& s = j["stretch"];
        if (s.is_boolean() && s.get<bool>()) node.Stretch();
        // A boolean has size 1 in this JSON library, so it never reaches the inset form; false
        // leaves the node unstretched by this key.
        if (s.size() == 4 && Numbers(s, 4))  // insets left, bottom, right, top
            node.Stretch({s[0].get<float>(), s[1].get<float>()}, {s[2].get<float>(), s[3].get<float>()});
    }
    if (j.contains("scale")) node.scale = ReadVec2(j["scale"], node.scale);
    node.rotation = Get<float>(j, "rotation", node.rotation);
    node.opacity = Get<float>(j, "opacity", node.opacity);
    if (auto it = j.find("image"); it != j.end() && it->is_object()) {
        const auto& im = *it;
        Image& img = node.AddImage();
        img.texture = Get<std::string>(im, "texture", img.texture);
        if (im.contains("color")) img.color = ReadColor(im["color"], img.color);
        // Anything but exactly four numbers is ignored. The key can only switch slicing on, not
        // off.
        if (auto s = im.find("slice"); s != im.end() && s->size() == 4 && Numbers(*s, 4)) {
            img.sliced = true;
            for (int k = 0; k < 4; ++k) img.slice[k] = (*s)[k].get<float>();
        }
        img.sliceScale = Get<float>(im, "sliceScale", img.sliceScale);
        // An unknown or missing word leaves the fill mode unchanged.
        std::string fill = Get<std::string>(im, "fill", "");
        if (fill == "horizontal") img.fill = Image::Fill::Horizontal;
        if (fill == "vertical") img.fill = Image::Fill::Vertical;
        if (fill == "radial") img.fill = Image::Fill::Radial360;
        img.fillAmount = Get<float>(im, "fillAmount", img.fillAmount);
        img.fillFromEnd = Get<bool>(im, "fillFromEnd", img.fillFromEnd);
        img.preserveAspect = Get<bool>(im, "preserveAspect", img.preserveAspect);
        img.raycastTarget = Get<bool>(im, "raycast", img.raycastTarget);
    }
    if (auto it = j.find("text"); it != j.end() && it->is_object()) {
        const auto& tx = *it;
        Text& t = node.AddText();
        t.text = Get<std::string>(tx, "text", t.text);
        t.term = Get<std::string>(tx, "term", t.term);
        t.font = Get<std::string>(tx, "font", t.font);
        t.size = Get<float>(tx, "size", t.size);
        if (tx.contains("color")) t.color = ReadColor(tx["color"], t.color);
        // Unlike most keys, a missing or unknown alignment gives center, not the value the text
        // already had.
        std::string align = Get<std::string>(tx, "align", "center");
        t.align = align == "left"    ? Text::Align::Left
                  : align == "right" ? Text::Align::Right
                                     : Text::Align::Center;
        t.outline = Get<bool>(tx, "outline", t.outline);
        if (tx.contains("outlineColor")) t.outlineColor = ReadColor(tx["outlineColor"], t.outlineColor);
        t.wrap = Get<bool>(tx, "wrap", t.wrap);
    }
    if (auto it = j.find("button"); it != j.end() && it->is_object()) {
        PointerReceiver& p = node.AddPointer();
        p.handler = Get<std::string>(*it, "handler", "");
        p.pressFeedback = Get<bool>(*it, "feedback", true);
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        for (const auto& c : *it) {
            if (!c.is_object()) continue;
            std::unique_ptr<Node> child;
            if (auto p = c.find("prefab"); p != c.end() && p->is_string()) {
                child = res.Instantiate(p->get<std::string>());
                // A prefab that fails to build costs only this child; its siblings and the parent
                // are still built.
                if (!child) continue;
            } else {
                child = std::make_unique<Node>();
            }
            // The entry's own "children" are added after those the prefab brought along.
            ApplyNode(res, c, *child);
            node.AddChild(std::move(child));
        }
    }
    node.SetActive(Get<bool>(j, "active", node.ActiveSelf()));
}
}  // namespace

std::unique_ptr<Node> Resources::Build(const nlohmann::json& description) const {
    auto node = std::make_unique<Node>();
    // Here the prefab is the root itself, so its failure fails the whole build, and a prefab that
    // names itself this way ends in nullptr through the depth limit. Otherwise its copy replaces
    // the blank node and the description is applied over it.
    if (auto p = description.find("prefab"); p != description.end() && p->is_string()) {
        node = Instantiate(p->get<std::string>());
        if (!node) return nullptr;
    }
    ApplyNode(*this, description, *node);
    return node;
}

}  // namespace engine
