// Singleton registry: the bound engine and the reset list.
#include "framework/SingletonMono.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Brivane {
namespace {
// Holds the engine pointer that singletons share and a list of reset callbacks, which ResetAll
// runs in the order they were added and keeps for the next call.
engine::Engine* g_engine = nullptr;
std::vector<std::function<void()>>& Resets() {
    // Created on first use, so AddReset also works during static initialisation.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void SingletonRegistry::Bind(engine::Engine* engine) { g_engine = engine; }
engine::Engine* SingletonRegistry::BoundEngine() { return g_engine; }

void SingletonRegistry::ResetAll() {
    for (auto& r : Resets()) r();
}

void SingletonRegistry::AddReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

std::string SingletonRegistry::ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    auto colon = full.rfind("::");
    // Brivane::SoundManager becomes SoundManager.
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace Brivane
