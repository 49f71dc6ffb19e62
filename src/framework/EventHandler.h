// One handler of the event bus and the badge service: a callable taking an
// untyped payload, plus the identity (receiving object, method) that removal
// compares, so a freshly built handler for the same method removes the old one.
//
// Payload: a `const std::any&`; an empty any is "no payload". A receiver reads a
// typed payload with `std::any_cast`, e.g. for a booster:
//     if (const auto* type = std::any_cast<BoosterType>(&param)) { ... }
// A poster passes the value itself: `PostEvent(name, BoosterType::Pop)`.
#pragma once
#include <any>
#include <functional>
#include <type_traits>
#include <utility>

namespace Brivane {

using EventParam = std::any;

class EventHandler {
  public:
    using Callback = std::function<void(const EventParam&)>;

    EventHandler() = default;

    // A handler calling `Method` on `receiver`. The method takes `const EventParam&`
    // or nothing. Equality: same receiver pointer and same method. Bind with the
    // same pointer type each time (a base-class pointer of a multiply-derived
    // object may be a different address).
    template <auto Method, class Receiver>
    static EventHandler Bind(Receiver* receiver) {
        static_assert(std::is_member_function_pointer_v<decltype(Method)>,
                      "Bind takes a member function: Bind<&Type::Method>(object)");
        EventHandler handler;
        handler.m_receiver = static_cast<const void*>(receiver);
        handler.m_method = &MethodTag<Method>::Id;
        handler.m_callback = [receiver](const EventParam& param) {
            if constexpr (std::is_invocable_v<decltype(Method), Receiver*, const EventParam&>) {
                std::invoke(Method, receiver, param);
            } else {
                static_assert(std::is_invocable_v<decltype(Method), Receiver*>,
                              "the method takes const EventParam& or nothing");
                std::invoke(Method, receiver);
            }
        };
        return handler;
    }

    // A handler around any callable; equal to every other free handler with the same key.
    static EventHandler Free(const void* key, Callback callback) {
        EventHandler handler;
        handler.m_receiver = key;
        handler.m_method = &s_freeId;
        handler.m_callback = std::move(callback);
        return handler;
    }

    void operator()(const EventParam& param) const {
        if (m_callback) m_callback(param);
    }

    bool operator==(const EventHandler& other) const noexcept {
        return m_receiver == other.m_receiver && m_method == other.m_method;
    }

    const void* Receiver() const noexcept { return m_receiver; }

  private:
    // One distinct address per bound method: the method's identity. Writable on
    // purpose, so no linker may fold two of them into one constant.
    template <auto Method>
    struct MethodTag {
        static inline char Id = 0;
    };
    static inline char s_freeId = 0;

    const void* m_receiver = nullptr;
    const void* m_method = nullptr;
    Callback m_callback;
};

}  // namespace Brivane
