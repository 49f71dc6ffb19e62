// The base of every persistent manager (ProfileManager, GameManager, SoundManager, ...):
// created on first use on a node named after the manager under the engine's persistent
// root, so it survives scene changes; the first copy found wins and later copies
// destroy their own node when they are created.
//
// The game binds its engine once at start (SingletonRegistry::Bind); tests bind their
// own engine and call SingletonRegistry::ResetAll() between cases.
#pragma once
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Node.h"

namespace Brivane {

class SingletonRegistry {
public:
    static void Bind(engine::Engine* engine);
    static engine::Engine* BoundEngine();
    // Forgets and destroys every singleton instance (tests, shutdown).
    static void ResetAll();
    static void AddReset(std::function<void()> reset);
    // "Brivane::Tessly::ProfileManager" → "ProfileManager".
    static std::string ShortTypeName(const std::type_info& type);
};

template <class T>
class SingletonMono : public engine::Behaviour {
public:
    static T& Instance() {
        if (s_instance) return *s_instance;
        engine::Engine* engine = SingletonRegistry::BoundEngine();
        if (engine) {
            // A copy placed in a scene or the persistent root counts as the instance.
            for (engine::Node* root : engine->Roots())
                if (T* found = root->GetBehaviourInChildren<T>()) {
                    Adopt(found);
                    return *found;
                }
            engine::Node& node = engine->PersistentRoot().CreateChild(SingletonRegistry::ShortTypeName(typeid(T)));
            T& made = node.AddBehaviour<T>();  // its Awake adopts it
            if (!s_instance) Adopt(&made);
            return *s_instance;
        }
        // No engine (plain unit tests): a detached node kept by the registry.
        static std::vector<std::unique_ptr<engine::Node>> detached;
        detached.push_back(std::make_unique<engine::Node>(SingletonRegistry::ShortTypeName(typeid(T))));
        T& made = detached.back()->AddBehaviour<T>();
        Adopt(&made);
        static_cast<SingletonMono<T>&>(made).InitSingleton();
        return made;
    }
    static T* InstanceIfExists() { return s_instance; }
    static bool Exists() { return s_instance != nullptr; }

protected:
    void Awake() override {
        if (s_instance && s_instance != this) {
            GetNode().Destroy();
            return;
        }
        if (!s_instance) Adopt(static_cast<T*>(this));
        InitSingleton();
    }
    void OnDestroy() override {
        if (s_instance == this) s_instance = nullptr;
    }
    virtual void InitSingleton() {}

private:
    static void Adopt(T* instance) {
        s_instance = instance;
        static bool registered = false;
        if (!registered) {
            registered = true;
            SingletonRegistry::AddReset([] {
                if (!s_instance) return;
                T* doomed = s_instance;
                s_instance = nullptr;
                doomed->GetNode().Destroy();
            });
        }
    }
    static inline T* s_instance = nullptr;
};

}  // namespace Brivane
