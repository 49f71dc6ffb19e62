// The base of every persistent manager (ProfileManager, GameManager, SoundManager, ...):
// the session makes each one on a node named after it under the engine's persistent root
// (so it survives scene changes) and installs it here, for the code that still reaches
// a manager by its type.
#pragma once
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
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
  // The instance the session made and installed; using a manager before the session has
  // made it is a wiring fault.
  static T& Instance() {
      if (!s_instance) {
          engine::Log::Error("[SingletonMono] " + SingletonRegistry::ShortTypeName(typeid(T)) +
                             " is used before the session made it");
          std::abort();
      }
      return *s_instance;
    }
    static T* InstanceIfExists() { return s_instance; }
    static bool Exists() { return s_instance != nullptr; }
    // The session installs each manager it makes (nullptr when it lets it go).
    static void Install(T* instance) { s_instance = instance; }

  protected:
    void Awake() override { InitSingleton(); }
    void OnDestroy() override {
        if (s_instance == this) s_instance = nullptr;
    }
    virtual void InitSingleton() {}

  private:
    static inline T* s_instance = nullptr;
};

}  // namespace Brivane
