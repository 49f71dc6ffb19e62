// Binding clicks to functions, by node and by handler name.
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/ui/Click.h"

namespace engine {
namespace {

void Press(Node& n) {
    n.GetPointer()->onClick(PointerEvent{{}, &n});
}

Node& Button(Node& parent, const char* name, const char* handler) {
    Node& b = parent.CreateChild(name);
    b.AddPointer().handler = handler;
    return b;
}

TEST(BindClick, ByHandlerReachesEveryMatchingButtonInTheTree) {
    Node root("Root");
    root.AddPointer().handler = "OnPlay";
    Node& panel = root.CreateChild("Panel");
    panel.SetActive(false);  // bound while hidden, so it works once shown
    Node& deep = Button(panel, "Deep", "OnPlay");
    Node& other = Button(root, "Other", "OnHome");
    root.CreateChild("Plain");  // no pointer receiver
    int plays = 0, homes = 0;
    EXPECT_EQ(BindClick(root, "OnPlay", [&] { ++plays; }), 2);
    EXPECT_EQ(BindClick(root, "OnHome", [&] { ++homes; }), 1);
    EXPECT_EQ(BindClick(root, "OnNowhere", [&] { ++homes; }), 0);
    Press(root);
    Press(deep);
    Press(other);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(homes, 1);
}

TEST(BindClick, ByNodeReplacesTheClickAndRefusesWhatCannotBeClicked) {
    Node root("Root");
    Node& b = Button(root, "B", "");
    int first = 0, second = 0;
    EXPECT_TRUE(BindClick(&b, [&] { ++first; }));
    EXPECT_TRUE(BindClick(&b, [&] { ++second; }));
    Press(b);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(BindClick(&root, [] {}));
    EXPECT_FALSE(BindClick(nullptr, [] {}));
    EXPECT_TRUE(BindClick(&b, nullptr));
    Press(b);  // an empty function is no click, not a crash
}

}  // namespace
}  // namespace engine
