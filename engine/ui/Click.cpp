// Binding clicks by node and by handler name.
#include "engine/ui/Click.h"

#include <utility>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

// Both overloads replace a pointer receiver's onClick with a wrapper that drops the event and
// calls `fn`; an empty `fn` makes the click do nothing instead of throwing.
bool BindClick(Node* node, std::function<void()> fn) {
    PointerReceiver* p = node ? node->GetPointer() : nullptr;
    if (!p) return false;
    p->onClick = [fn = std::move(fn)](const PointerEvent&) {
        if (fn) fn();
    };
    return true;
}

// Walks the tree with its own stack, and gives each matching receiver a separate copy of `fn`.
int BindClick(Node& root, std::string_view handler, const std::function<void()>& fn) {
    int bound = 0;
    std::vector<Node*> stack{&root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (PointerReceiver* p = n->GetPointer(); p && p->handler == handler) {
            p->onClick = [fn](const PointerEvent&) {
                if (fn) fn();
            };
            ++bound;
        }
        for (const auto& child : n->Children()) stack.push_back(child.get());
    }
    return bound;
}

}  // namespace engine
