// A vector used as a stack whose top is index 0 (the back-key stack, the undo list).
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/Common.h"

namespace Brivane {

struct ListExtension {
    template <class T>
    static void Push(std::vector<T>& list, T item) {
        list.insert(list.begin(), std::move(item));
    }

    // Removes and returns the top. Popping an empty list is the caller's error:
    // it fails an assertion and, where assertions do not abort, returns T{}.
    template <class T>
    static T Pop(std::vector<T>& list) {
        return Pop(list, 0);
    }

    // Removes and returns the element at `index`; an index past the end is the
    // caller's error, handled as for an empty list.
    template <class T>
    static T Pop(std::vector<T>& list, std::size_t index) {
        static_assert(std::is_default_constructible_v<T>, "Pop needs a default for the caller's error");
        if (index >= list.size()) {
            Common::Assert(false, "ListExtension.Pop: index {0} outside a list of {1}", index, list.size());
            return T{};
        }
        T item = std::move(list[index]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return item;
    }
};

}  // namespace Brivane
