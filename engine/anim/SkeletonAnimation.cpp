// Rigged clip player.
#include "engine/anim/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/JsonLimits.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Builds a tree of image nodes from a JSON rig and poses it from keyframes. Load fills the rest
// poses, parts, skins and clips, and runs on Awake or on an earlier SetSkin or SetAnimation. Those
// setters and Update change the rest poses, the clip or the time, then call Apply, which works
// every part out afresh from its rest pose, so nothing accumulates between frames. The small
// readers below return a fallback for a member that is missing or of the wrong type.
float Num(const nlohmann::json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}
// A rig file is outside data: a member of the wrong type reads as absent.
std::string Str(const nlohmann::json& j, const char* key, const std::string& fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool Flag(const nlohmann::json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
// Returns a reference, so the fallback has to be a static array: a local one would be gone before
// the caller's loop ran.
const nlohmann::json& List(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : empty;
}
}  // namespace

// SetSkin or SetAnimation may have loaded the rig already, and a second Load would build all the
// child nodes again.
void SkeletonAnimation::Awake() {
    if (!m_loaded) m_loaded = Load();
}

// Each failure returns before any node or table is filled, so m_loaded stays false and the next
// caller can simply try again.
bool SkeletonAnimation::Load() {
    Engine* engine = GetEngine();
    if (!engine) return false;
    auto text = engine->Res().LoadText(m_rigPath);
    if (!text) {
        Log::Error("animation rig not found: " + m_rigPath);
        return false;
    }
    nlohmann::json j;
    std::string error;
    if (!ParseJsonText(*text, m_rigPath, j, error) || !j.is_object()) {
        Log::Error(error.empty() ? "animation rig is not a JSON object: " + m_rigPath
                                 : "animation rig " + error);
        return false;
    }
    // Members that are absent keep the value in base: the defaults for a node, the rest pose for a
    // skin entry.
    auto readPose = [](const nlohmann::json& n, Pose base) {
        base.x = Num(n, "x", base.x);
        base.y = Num(n, "y", base.y);
        base.rotation = Num(n, "rotation", base.rotation);
        float s = Num(n, "scale", 1);
        // Without this check a missing "scale" would reset both axes of the base pose to 1.
        if (n.contains("scale")) base.scaleX = base.scaleY = s;
        base.alpha = Num(n, "alpha", base.alpha);
        if (auto it = n.find("sprite"); it != n.end() && it->is_string())
            base.sprite = it->get<std::string>();
        return base;
    };
    Node& self = GetNode();
    if (auto it = j.find("nodes"); it != j.end() && it->is_array()) {
        for (const auto& n : *it) {
            if (!n.is_object() || !n.contains("name") || !n["name"].is_string()) continue;
            std::string name = n["name"].get<std::string>();
            Pose pose = readPose(n, Pose{});
            m_rest[name] = pose;
            m_order.push_back(name);
            Node* parent = &self;
            // Only parts built so far can be found, so a rig must list a parent before its
            // children. An unknown parent leaves the part directly under the behaviour's node.
            if (auto p = n.find("parent"); p != n.end() && p->is_string())
                if (auto found = m_parts.find(p->get<std::string>()); found != m_parts.end())
                    parent = found->second;
            Node& part = parent->CreateChild(name);
            auto& img = part.AddImage();
            img.texture = pose.sprite;
            img.raycastTarget = false;
            // The pivot's y is flipped as well: 0.25 in the rig becomes 0.75 on the node.
            if (auto pv = n.find("pivot"); pv != n.end() && pv->is_array() && pv->size() == 2 &&
                                           (*pv)[0].is_number() && (*pv)[1].is_number())
                part.pivot = {(*pv)[0].get<float>(), 1.0f - (*pv)[1].get<float>()};
            if (engine->Canvas() && !pose.sprite.empty()) {
                TextureInfo t = engine->Canvas()->Texture(pose.sprite);
                if (t.id) part.size = {float(t.width), float(t.height)};
            }
            m_parts[name] = &part;
        }
    }
    // Skins are read after the nodes because each entry starts from that node's rest pose and
    // overrides only the fields it names.
    if (auto it = j.find("skins"); it != j.end() && it->is_object())
        for (auto& [skin, parts] : it->items())
            for (auto& [name, fields] : parts.items())
                m_skins[skin][name] = readPose(fields, m_rest.count(name) ? m_rest[name] : Pose{});
    if (auto it = j.find("clips"); it != j.end() && it->is_object()) {
        for (auto& [name, c] : it->items()) {
            Clip clip;
            clip.duration = Num(c, "duration", 0);
            clip.loop = Flag(c, "loop", false);
            for (const auto& t : List(c, "tracks")) {
                Track tr;
                tr.node = Str(t, "node", "");
                tr.property = Str(t, "property", "");
                // An ease name that is not recognised leaves the track at Linear.
                if (auto e = EaseFromName(Str(t, "ease", "Linear"))) tr.ease = *e;
                for (const auto& k : List(t, "keys"))
                    if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                        tr.keys.emplace_back(k[0].get<float>(), k[1].get<float>());
                // Tracks without a valid key are dropped here because Sample reads the first and
                // last key unchecked.
                if (!tr.keys.empty()) clip.tracks.push_back(std::move(tr));
            }
            for (const auto& f : List(c, "frames")) {
                Frames fr;
                fr.node = Str(f, "node", "");
                for (const auto& k : List(f, "keys"))
                    if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_string())
                        fr.keys.emplace_back(k[0].get<float>(), k[1].get<std::string>());
                if (!fr.keys.empty()) clip.frames.push_back(std::move(fr));
            }
            m_clips[name] = std::move(clip);
        }
    }
    // Puts the parts in their rest poses at once, so they are placed even if no clip is ever
    // started.
    Apply();
    return true;
}

// A part is as large as its picture, also when a skin or a frame changes the picture.
void SkeletonAnimation::FitToSprite(Node& part) const {
    Engine* engine = GetEngine();
    if (!engine || !engine->Canvas() || !part.GetImage() || part.GetImage()->texture.empty()) return;
    TextureInfo t = engine->Canvas()->Texture(part.GetImage()->texture);
    if (t.id) part.size = {float(t.width), float(t.height)};
}

// A skin overwrites the rest poses for good. Parts that the next skin does not list therefore keep
// what this one gave them, and a running clip goes on from its current time.
bool SkeletonAnimation::SetSkin(const std::string& skin) {
    if (!m_loaded) m_loaded = Load();
    auto it = m_skins.find(skin);
    if (it == m_skins.end()) {
        Log::Warning("animation " + m_rigPath + " has no skin " + skin);
        return false;
    }
    for (auto& [name, pose] : it->second) {
        m_rest[name] = pose;
        if (auto p = m_parts.find(name); p != m_parts.end() && p->second->GetImage())
        {
            p->second->GetImage()->texture = pose.sprite;
            FitToSprite(*p->second);
        }
    }
    Apply();
    return true;
}

// An unknown clip leaves the current one running. Naming the current clip again restarts it from
// 0.
bool SkeletonAnimation::SetAnimation(const std::string& clip, bool loop) {
    if (!m_loaded) m_loaded = Load();
    if (!m_clips.count(clip)) {
        Log::Warning("animation " + m_rigPath + " has no clip " + clip);
        return false;
    }
    m_clip = clip;
    // Either side can ask for looping; passing false does not stop a clip that the rig marks as
    // looping.
    m_loop = loop || m_clips[clip].loop;
    m_time = 0;
    Apply();
    return true;
}

// Gives 0 for an unknown clip, which IsPlaying then treats as finished unless looping is on.
float SkeletonAnimation::ClipDuration(const std::string& clip) const {
    auto it = m_clips.find(clip);
    return it == m_clips.end() ? 0 : it->second.duration;
}

Node* SkeletonAnimation::Part(const std::string& name) const {
    auto it = m_parts.find(name);
    return it == m_parts.end() ? nullptr : it->second;
}

void SkeletonAnimation::Update(float deltaTime) {
    if (m_clip.empty()) return;
    Engine* engine = GetEngine();
    float dt = m_unscaled && engine ? engine->Clock().UnscaledDeltaTime() : deltaTime;
    // Time is never wrapped or stopped here: Apply wraps it for loops, and Sample holds the last
    // key once a clip is over.
    m_time += dt;
    Apply();
}

// Expects at least one key, in ascending time. Outside the keys the nearest end value holds. With
// linear keys (0, 0) and (0.5, 10), time 0.2 gives u = 0.4 and the value 4. Two keys at the same
// time make a jump, since the next segment starts from the second one.
float SkeletonAnimation::Sample(const Track& t, float time) {
    if (time <= t.keys.front().first) return t.keys.front().second;
    for (std::size_t i = 1; i < t.keys.size(); ++i) {
        if (time <= t.keys[i].first) {
            auto [t0, v0] = t.keys[i - 1];
            auto [t1, v1] = t.keys[i];
            float u = t1 > t0 ? (time - t0) / (t1 - t0) : 1;
            return v0 + (v1 - v0) * EaseValue(t.ease, u);
        }
    }
    return t.keys.back().second;
}

void SkeletonAnimation::Apply() {
    // Starting from a copy of the rest poses returns whatever the clip does not animate to rest.
    std::map<std::string, Pose> pose = m_rest;
    if (auto it = m_clips.find(m_clip); it != m_clips.end()) {
        const Clip& c = it->second;
        float time = m_time;
        // Time 2.5 in a clip of length 1 samples at 0.5. The duration check keeps fmod from
        // dividing by zero, which would give NaN.
        if (m_loop && c.duration > 0) time = std::fmod(time, c.duration);
        for (const Track& t : c.tracks) {
            auto p = pose.find(t.node);
            if (p == pose.end()) continue;
            float v = Sample(t, time);
            Pose& q = p->second;
            // Values are applied to the rest pose, not to the pose so far, so of two tracks on one
            // property the later wins. Position and rotation add (rest x 10 with value 5 gives
            // 15), scale multiplies (0.5 with 2 gives 1), and alpha replaces.
            const Pose& rest = m_rest[t.node];
            if (t.property == "x")
                q.x = rest.x + v;
            else if (t.property == "y")
                q.y = rest.y + v;
            else if (t.property == "rotation")
                q.rotation = rest.rotation + v;
            else if (t.property == "scale")
                q.scaleX = rest.scaleX * v, q.scaleY = rest.scaleY * v;
            else if (t.property == "scaleX")
                q.scaleX = rest.scaleX * v;
            else if (t.property == "scaleY")
                q.scaleY = rest.scaleY * v;
            else if (t.property == "alpha")
                q.alpha = v;
        }
        for (const Frames& f : c.frames) {
            auto p = pose.find(f.node);
            if (p == pose.end()) continue;
            // The last listed key whose time has come wins, so keys must ascend. With keys at 0.1
            // and 0.2, time 0.15 shows the first picture; before 0.1 the rest sprite stays.
            std::string sprite = p->second.sprite;
            for (auto& [kt, s] : f.keys)
                if (time >= kt) sprite = s;
            p->second.sprite = sprite;
        }
    }
    // Walks the built parts, not the poses, because a skin may add a rest pose for a name that has
    // no node.
    for (const std::string& name : m_order) {
        Node* n = m_parts[name];
        const Pose& q = pose[name];
        // Rigs are authored y down and clockwise; nodes are y up and counter-clockwise.
        n->position = {q.x, -q.y};
        n->rotation = -q.rotation;
        n->scale = {q.scaleX, q.scaleY};
        n->opacity = q.alpha;
        // The part is refitted only when its picture changes, not on every frame.
        if (n->GetImage() && n->GetImage()->texture != q.sprite) {
            n->GetImage()->texture = q.sprite;
            FitToSprite(*n);
        }
    }
}

}  // namespace engine
