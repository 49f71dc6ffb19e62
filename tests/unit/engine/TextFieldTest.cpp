// The text field and keyboard focus, driven by real SDL key and text events through the
// engine's event pump: editing keys, selection, commit and cancel, numbers that must read,
// the clipboard, and focus by press and Tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineCore.h"
#include "engine/input/Input.h"
#include "engine/input/KeyEvents.h"
#include "engine/scene/Node.h"
#include "engine/ui/TextField.h"

using namespace engine;

namespace {

// Runs text fields inside a headless, silent engine and checks what they show, what they commit
// and who holds the keyboard. Every test starts from a new engine; fields are made at a known
// position, pressed there to gain focus, then fed named keys and typed text. Two texts are
// compared throughout: the edit in progress and the last committed value, which part while typing
// and meet again on commit or cancel. Commits from the fields made here land in one shared list as
// "name=value", so a test can also prove that nothing was committed.
class TextFieldTest : public ::testing::Test {
  protected:
    // A failed Init is a fatal failure here, so gtest skips the test body and no test runs on a
    // half-made engine.
    void SetUp() override {
        EngineOptions o;
        o.headless = true;
        o.audio = false;
        m_engine = std::make_unique<Engine>(o);
        std::string error;
        ASSERT_TRUE(m_engine->Init(&error)) << error;
    }
    TextField& Field(const std::string& name, Vec2 pos, TextField::Mode mode = TextField::Mode::Text,
                     const std::string& text = "") {
        TextField& f = TextField::Create(m_engine->PersistentRoot(), name, {400, 60}, text, mode);
        f.GetNode().position = pos;
        // The name is captured by value because the hook outlives this call; it tells apart the
        // commits of several fields in the one list.
        f.onCommit = [this, name](const std::string& v) {
            commits.push_back(name + "=" + v);
            return true;
        };
        return f;
    }
    void Click(Vec2 p) {
        m_engine->GetInput().PointerDown(p);
        m_engine->GetInput().PointerUp(p);
    }
    void Keys(std::initializer_list<const char*> names) {
        // ASSERT_TRUE returns from Keys alone: after a key that fails, the remaining names are
        // skipped but the calling test goes on.
        for (const char* k : names) ASSERT_TRUE(PressKey(*m_engine, k)) << k;
    }
    std::unique_ptr<Engine> m_engine;
    std::vector<std::string> commits;
};

TEST_F(TextFieldTest, EditingKeysMoveTheCaretAndChangeTheText) {
    TextField& f = Field("Name", {0, 0});
    Click({0, 0});
    ASSERT_TRUE(f.IsFocused());
    TypeText(*m_engine, "helo");
    // The caret goes from 4 back to 2, so the "l" lands between "he" and "lo" and leaves the caret
    // at 3.
    Keys({"Left", "Left"});
    TypeText(*m_engine, "l");
    EXPECT_EQ(f.EditText(), "hello");
    EXPECT_EQ(f.Caret(), 3u);
    // Delete at the start takes the "h" and BackSpace at the end takes the "o": "hello" becomes
    // "ell".
    Keys({"Home", "Delete", "End", "BackSpace"});
    EXPECT_EQ(f.EditText(), "ell");
    // Shift+arrows select; typing replaces the selection.
    Keys({"Home", "shift+Right", "shift+Right"});
    EXPECT_EQ(f.SelectedText(), "el");
    TypeText(*m_engine, "a");
    EXPECT_EQ(f.EditText(), "al");
    // A character of several bytes goes as one.
    TypeText(*m_engine, "é");
    // The "é" is two bytes in UTF-8. Removing a single byte would leave a stray one between "a"
    // and "l" and fail the comparison.
    Keys({"BackSpace"});
    EXPECT_EQ(f.EditText(), "al");
    EXPECT_TRUE(commits.empty()) << "nothing is committed while typing";
    EXPECT_EQ(f.Value(), "");
    Keys({"Return"});
    EXPECT_EQ(commits, (std::vector<std::string>{"Name=al"}));
    EXPECT_FALSE(f.IsFocused());

    // Escape throws the edit away and keeps the committed value.
    Click({0, 0});
    TypeText(*m_engine, "zzz");
    Keys({"Escape"});
    EXPECT_EQ(f.Value(), "al");
    EXPECT_EQ(f.EditText(), "al");
    EXPECT_FALSE(f.IsFocused());
    EXPECT_FALSE(m_engine->GetInput().GetBackKeyDown()) << "the field took the Escape";
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(TextFieldTest, NumberFieldsRefuseWhatDoesNotRead) {
    struct Case {
        TextField::Mode mode;
        const char* typed;
        const char* shown;
    } cases[] = {
        {TextField::Mode::Integer, "12a3", "123"},     {TextField::Mode::Integer, "-4.5", "-45"},
        {TextField::Mode::Decimal, "-1.2.5", "-1.25"}, {TextField::Mode::Decimal, "x0.5", "0.5"},
        {TextField::Mode::Text, "a1.b", "a1.b"},
    };
    for (const Case& c : cases) {
        TextField& f = Field("F", {0, 0}, c.mode);
        Click({0, 0});
        // One event per character, so a refusal costs just that character: in "12a3" the "a" is
        // dropped and the "3" still arrives. In Integer mode "-4.5" loses its point, while in
        // Decimal mode "-1.2.5" loses only the second one.
        for (const char* p = c.typed; *p; ++p) TypeText(*m_engine, std::string(1, *p));
        EXPECT_EQ(f.EditText(), c.shown) << c.typed;
        // Escape keeps these edits out of commits, which must hold nothing but "Z=1" at the end.
        // The next case puts its field in the same place, so this one is destroyed and the engine
        // stepped before the next press.
        Keys({"Escape"});
        f.GetNode().Destroy();
        m_engine->Step(0.016);
    }

    // A lone sign does not read as a number, nor does one out of range: Enter is refused and
    // the field keeps the focus; leaving it forgets the edit.
    TextField& n = Field("Z", {0, 0}, TextField::Mode::Integer, "3");
    n.SetRange(0, 10);
    Click({0, 0});
    Keys({"ctrl+a"});
    TypeText(*m_engine, "-");
    Keys({"Return"});
    EXPECT_TRUE(n.IsFocused());
    EXPECT_TRUE(n.Invalid());
    Keys({"ctrl+a"});
    TypeText(*m_engine, "11");
    Keys({"Return"});
    EXPECT_TRUE(n.IsFocused());
    // The refused "11" is still in the edit, so one BackSpace makes it "1", which lies within 0 to
    // 10 and commits.
    Keys({"BackSpace", "Return"});
    EXPECT_EQ(n.Value(), "1");
    Click({0, 0});
    TypeText(*m_engine, "9");
    // With a 9 added to the 1 the edit is out of range wherever the caret stood (19 or 91), so
    // losing the focus must bring back 1 without a commit.
    Click({0, 500});  // away
    EXPECT_EQ(n.Value(), "1");
    EXPECT_EQ(commits, (std::vector<std::string>{"Z=1"}));
}

TEST_F(TextFieldTest, PasteCopyAndCutGoThroughTheClipboard) {
    TextField& num = Field("Num", {0, 0}, TextField::Mode::Integer, "7");
    Input& in = m_engine->GetInput();
    in.SetClipboardText("12x");
    Click({0, 0});
    EXPECT_EQ(num.Caret(), 1u) << "a press puts the caret where it lands";
    // The refused paste must keep the selection as well as the text: the next ctrl+v comes without
    // a new ctrl+a and still has to replace the 7.
    Keys({"ctrl+a", "ctrl+v"});
    EXPECT_EQ(num.EditText(), "7") << "a paste that does not read is refused whole";
    in.SetClipboardText("42\nsecond line");
    Keys({"ctrl+v"});
    EXPECT_EQ(num.EditText(), "42") << "the selection is replaced by the first line";
    Keys({"ctrl+a", "ctrl+x"});
    EXPECT_EQ(num.EditText(), "");
    EXPECT_EQ(in.ClipboardText(), "42");
    // Each paste leaves the caret behind what it put in, so two of them give "4242". Copying takes
    // the whole selection and leaves the text alone.
    Keys({"ctrl+v", "ctrl+v", "Home", "shift+End", "ctrl+c", "End"});
    EXPECT_EQ(num.EditText(), "4242");
    EXPECT_EQ(in.ClipboardText(), "4242");
}

TEST_F(TextFieldTest, FocusMovesByPressAndTabAndUnusedKeysReachTheWindow) {
    TextField& a = Field("A", {0, 200}, TextField::Mode::Text, "a");
    TextField& b = Field("B", {0, 0}, TextField::Mode::Text, "b");
    TextField& c = Field("C", {0, -200}, TextField::Mode::Text, "c");
    c.GetNode().SetActive(false);  // hidden fields are skipped
    std::vector<std::string> windowKeys;
    Input& in = m_engine->GetInput();
    int listener = in.AddKeyListener([&](const KeyPress& k) {
        windowKeys.push_back(std::to_string(k.key) + (k.ctrl ? "c" : ""));
        return k.ctrl;
    });
    Keys({"ctrl+z"});
    EXPECT_EQ(windowKeys.size(), 1u) << "with no field focused keys go to the window";
    // With nothing focused, Tab starts at the first field of the order, which here runs a, b, c.
    Keys({"Tab"});
    EXPECT_EQ(in.Focused(), &a);
    TypeText(*m_engine, "x");  // Tab selects the text: typing replaces it
    Keys({"Tab"});
    EXPECT_EQ(in.Focused(), &b);
    EXPECT_EQ(a.Value(), "x") << "leaving by Tab commits";
    Keys({"Tab"});
    EXPECT_EQ(in.Focused(), &a) << "Tab wraps and skips the hidden field";
    Keys({"shift+Tab"});
    EXPECT_EQ(in.Focused(), &b);
    // A field hidden and shown again keeps its place in the order.
    c.GetNode().SetActive(true);
    // If showing b again moved it to the end of the order, the Tab from a would reach c before b.
    b.GetNode().SetActive(false);
    b.GetNode().SetActive(true);
    Click({0, 200});
    Keys({"Tab"});
    EXPECT_EQ(in.Focused(), &b);
    Keys({"Tab"});
    EXPECT_EQ(in.Focused(), &c);
    c.GetNode().SetActive(false);
    Click({0, 200});
    EXPECT_EQ(in.Focused(), &a);
    Click({0, -600});
    EXPECT_EQ(in.Focused(), nullptr);
    // Escape with no field focused is the back key.
    Keys({"Escape"});
    m_engine->Step(0.016);
    EXPECT_TRUE(in.GetBackKeyDown());
    in.RemoveKeyListener(listener);
    // With no field focused, typed text must go nowhere: both fields keep the values they had.
    TypeText(*m_engine, "lost");
    EXPECT_EQ(a.Value(), "x");
    EXPECT_EQ(b.Value(), "b");
    // An unknown modifier and an unknown key name both give an empty result rather than some
    // default key.
    EXPECT_FALSE(ParseKey("hyper+q").has_value());
    EXPECT_FALSE(ParseKey("NoSuchKey").has_value());
}

}  // namespace
