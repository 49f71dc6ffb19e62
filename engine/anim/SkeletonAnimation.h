// Plays rigged clips ("close", "open", "idle1", ...) from assets/Animations/<rig>.json:
// a rig of sprite nodes with rest poses, optional skins, and clips of keyframed tracks
// (x, y, rotation, scale, alpha) and sprite frames. The rig's nodes are built as
// children of the behaviour's node, so they draw, fade and die with it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Behaviour.h"
#include "engine/tween/Ease.h"

namespace engine {

class Node;

class SkeletonAnimation : public Behaviour {
public:
    explicit SkeletonAnimation(std::string rigPath) : m_rigPath(std::move(rigPath)) {}

    void Awake() override;
    void Update(float deltaTime) override;

    bool Loaded() const { return m_loaded; }
    // Plays a clip from its start; false (logged) when the rig has no such clip.
    bool SetAnimation(const std::string& clip, bool loop);
    bool SetSkin(const std::string& skin);
    const std::string& CurrentClip() const { return m_clip; }
    bool IsPlaying() const { return !m_clip.empty() && (m_loop || m_time < ClipDuration(m_clip)); }
    float ClipDuration(const std::string& clip) const;
    float Time() const { return m_time; }
    // Advances by unscaled time when true (the curtain runs while the game is paused).
    void SetUnscaled(bool unscaled) { m_unscaled = unscaled; }
    Node* Part(const std::string& name) const;

private:
    struct Pose {
        float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
        std::string sprite;
    };
    struct Track {
        std::string node, property;
        std::vector<std::pair<float, float>> keys;
        Ease ease = Ease::Linear;
    };
    struct Frames {
        std::string node;
        std::vector<std::pair<float, std::string>> keys;
    };
    struct Clip {
        float duration = 0;
        bool loop = false;
        std::vector<Track> tracks;
        std::vector<Frames> frames;
    };
    bool Load();
    void Apply();
    static float Sample(const Track& t, float time);
    void FitToSprite(Node& part) const;

    std::string m_rigPath;
    bool m_loaded = false, m_loop = false, m_unscaled = false;
    std::string m_clip;
    float m_time = 0;
    std::vector<std::string> m_order;
    std::map<std::string, Pose> m_rest;
    std::map<std::string, Node*> m_parts;
    std::map<std::string, Clip> m_clips;
    std::map<std::string, std::map<std::string, Pose>> m_skins;
};

}  // namespace engine
