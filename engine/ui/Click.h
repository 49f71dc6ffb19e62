// Binding a button's click to a function. Buttons are nodes with a pointer receiver; a
// prefab names each button's handler ("OnButtonPlay"), and a screen binds its functions to
// those names once its prefab is built.
#pragma once
#include <functional>
#include <string_view>

namespace engine {

class Node;

// The click of `node`'s pointer receiver calls `fn` (replacing what it called before).
// False, and nothing bound, when the node is null or has no pointer receiver.
bool BindClick(Node* node, std::function<void()> fn);
// Every pointer receiver in `root`'s tree (`root` itself and inactive nodes included) whose
// handler is `handler`: its click calls `fn`. Returns how many were bound.
int BindClick(Node& root, std::string_view handler, const std::function<void()>& fn);

}  // namespace engine
