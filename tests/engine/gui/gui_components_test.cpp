/*
 * Checks the label, picture and button components that live on scene objects, the styles that
 * scene files give them, and the GUI part of the state dump. Most tests build the three components
 * with makeScreen, run frames with pointer events through GuiWorld, then read the last draw list
 * or a click counter. The draw list shows a change only after another frame has run. The style
 * tests load scenes instead, one from the test directory and a set of faulty ones written to a
 * temporary directory.
 */
#include "engine/gui/gui_components.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/dump.h"
#include "gui_test_world.h"

using namespace updraft;
using namespace updraft::guitest;

namespace {

// A label, a picture and a button on one object, made before any immediate-mode drawing.
struct RetainedScreen {
    SceneObject* object;
    TextLabel* label;
    PictureElement* picture;
    UiButton* button;
};

// The returned pointers refer to objects owned by the world's engine, so they are of use only
// while that world lives. The button's target is left unset; tests that want another receiver
// assign it afterwards.
RetainedScreen makeScreen(GuiWorld& w, SceneObject* parent = nullptr) {
    SceneObject& o = w.engine.createObject("screen");
    if (parent) o.setParent(parent, false);
    auto& label = static_cast<TextLabel&>(o.addComponent(*w.registry.find("TextLabel")));
    auto& picture =
        static_cast<PictureElement&>(o.addComponent(*w.registry.find("PictureElement")));
    auto& button = static_cast<UiButton&>(o.addComponent(*w.registry.find("UiButton")));
    label.rect = {20, 10, 300, 40};
    label.text = "Score 0";
    label.style.name = "score";
    picture.rect = {1000, 20, 260, 120};
    picture.picture = "house_ad.png";
    button.rect = {1180, 700, 80, 80};
    button.style.name = "pauseBtn";
    button.style.normal = "pause.png";
    button.message = "Open";
    // Creation runs after the fields are filled in, so the components start with these values.
    w.engine.createComponents(o);
    return {&o, &label, &picture, &button};
}

}  // namespace

TEST(RetainedUi, DrawsAfterTheImmediateGuiInTheCanvasTransform) {
    GuiWorld w;
    w.screenWidth = 2560;
    w.screenHeight = 1600;
    RetainedScreen s = makeScreen(w);
    GuiProbe& p = w.probe();  // later in scene order, yet drawn first
    // The probe now draws in window pixels, so its 2560 x 1600 picture covers the whole window and
    // is listed as 1280 x 800 canvas units.
    p.canvasTransform = false;
    p.draw = [](Gui& gui, GuiProbe&) { gui.drawTexture({0, 0, 2560, 1600}, "sky.png"); };
    w.frame();
    const auto& items = w.items();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].name, "sky.png");
    EXPECT_FALSE(items[0].retained);
    EXPECT_EQ(items[0].rect, (Rect{0, 0, 1280, 800}));
    // The same order in which makeScreen adds the components; the loop compares them from index 1
    // on, because the sky is item 0.
    const std::pair<DrawKind, const char*> retained[] = {{DrawKind::Label, "score"},
                                                         {DrawKind::Texture, "house_ad.png"},
                                                         {DrawKind::Button, "pauseBtn"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i + 1].kind, retained[i].first);
        EXPECT_EQ(items[i + 1].name, retained[i].second);
        EXPECT_TRUE(items[i + 1].retained);
    }
    EXPECT_EQ(items[1].text, "Score 0");
    EXPECT_EQ(items[3].rect, s.button->rect);  // canvas units whatever the window
    // Changed at run time: the house-ad panel shows a downloaded picture by name.
    s.label->setText("Score 12");
    // The message goes to the object, not to the picture component, and carries the new file name
    // as its argument.
    w.engine.send(*s.object, "SetPicture", std::string("promo_7.png"));
    w.frame();
    EXPECT_EQ(w.items()[1].text, "Score 12");
    EXPECT_EQ(w.items()[2].picture, "promo_7.png");
}

TEST(RetainedUi, HiddenAndUnclickableWhileItsObjectIsInactive) {
    GuiWorld w;
    SceneObject& menu = w.engine.createObject("menu");
    RetainedScreen s = makeScreen(w, &menu);
    auto& receiver = w.add<Receiver>("pause menu", "Receiver");
    s.button->target = receiver.object().handle();
    w.frame();
    EXPECT_EQ(w.items().size(), 3u);
    // Both points lie inside the button, which spans 1180 to 1260 across and 700 to 780 down.
    const PointerEvent onButton[] = {press(1200, 720), release(1200, 720)};
    menu.setActive(false);  // the parent: the screen is inactive in the hierarchy
    // The click arrives while the parent is off. It must be dropped rather than kept for later,
    // which the count of exactly one after reactivation confirms.
    w.frame({onButton[0], onButton[1]});
    EXPECT_TRUE(w.items().empty());
    EXPECT_EQ(receiver.opened, 0);
    menu.setActive(true);
    w.frame({onButton[0], onButton[1]});
    EXPECT_EQ(w.items().size(), 3u);
    EXPECT_EQ(receiver.opened, 1);
}

TEST(UiButton, SendsItsNamedMessageOncePerClick) {
    GuiWorld w;
    RetainedScreen s = makeScreen(w);
    auto& receiver = w.add<Receiver>("pause menu", "Receiver");
    s.button->target = receiver.object().handle();
    int hooked = 0;
    // Counts clicks at the button itself, next to the Receiver's count of messages, so the two can
    // be compared.
    s.button->onPress = [&] { ++hooked; };
    w.frame({press(1200, 720), release(1200, 720)});
    EXPECT_EQ(receiver.opened, 1);
    // A frame without events must not repeat the message; a repeat would push the count past 2
    // below.
    w.frame();
    w.frame({press(1200, 720)});  // held across frames
    // Still inside the button, whose far corner is (1260, 780), though not where the press was:
    // the two points need not match.
    w.frame({release(1250, 770)});
    EXPECT_EQ(receiver.opened, 2);
    w.frame({press(1200, 720), release(100, 100)});  // released off the button
    w.frame({press(100, 100), release(1200, 720)});  // pressed off the button
    EXPECT_EQ(receiver.opened, 2);
    EXPECT_EQ(hooked, 2);
    // A destroyed target gets nothing, and the button goes on working.
    w.engine.destroy(receiver.object());
    w.frame();
    // The hook does not depend on the target, so it shows that the click was still recognised once
    // the receiver was gone.
    w.frame({press(1200, 720), release(1200, 720)});
    EXPECT_EQ(hooked, 3);
}

TEST(UiButton, WithoutATargetSendsToItsOwnObject) {
    GuiWorld w;
    RetainedScreen s = makeScreen(w);
    auto& own = static_cast<Receiver&>(s.object->addComponent(*w.registry.find("Receiver")));
    // makeScreen has already run creation for its three components, so the Receiver added
    // afterwards needs a call of its own.
    w.engine.createComponents(*s.object);
    w.frame({press(1200, 720), release(1200, 720)});
    EXPECT_EQ(own.opened, 1);
}

TEST(UiButton, ARetainedButtonOverAnImmediateOneTakesTheClick) {
    GuiWorld w;
    RetainedScreen s = makeScreen(w);
    int retainedClicks = 0;
    s.button->onPress = [&] { ++retainedClicks; };
    GuiProbe& p = w.probe();
    // The two buttons cover the same area, so only the drawing order can decide: the retained one
    // is drawn after the immediate one and lies on top.
    p.buttonRect = s.button->rect;
    w.frame({press(1200, 720), release(1200, 720)});
    EXPECT_EQ(retainedClicks, 1);
    EXPECT_TRUE(p.clickPasses.empty());
}

TEST(GuiStyle, EveryKeyIsSetFromASceneFile) {
    GuiWorld w({std::string(UPDRAFT_TEST_DIR) + "/scenes"});
    // The asserts on the load and on the object stop the test early, because everything below
    // dereferences hud.
    ASSERT_TRUE(w.engine.loadScene("gui_styles"));
    SceneObject* hud = w.engine.findByName("hud");
    ASSERT_NE(hud, nullptr);
    const GuiStyle& score = hud->getComponent<TextLabel>()->style;
    EXPECT_EQ(score.name, "score");
    EXPECT_EQ(score.fontSize, 28);
    EXPECT_TRUE(score.bold);
    EXPECT_EQ(score.color, (Color{1, 0.8f, 0, 1}));
    EXPECT_EQ(score.align, TextAlign::UpperRight);
    EXPECT_EQ(score.normal, "panel.png");
    auto* button = hud->getComponent<UiButton>();
    EXPECT_EQ(button->style.name, "pauseBtn");
    EXPECT_EQ(button->style.font, "DejaVuSans");  // the default stays
    EXPECT_EQ(button->style.picture(ButtonState::Active), "pause_down.png");
    EXPECT_EQ(button->style.picture(ButtonState::Hover), "pause.png");
    EXPECT_EQ(button->rect, (Rect{1180, 20, 80, 80}));
    // The scenario runner reads the fields back the way the scene wrote them.
    Json written = hud->getComponent<TextLabel>()->type().field("style")->write(
        *hud->getComponent<TextLabel>());
    EXPECT_EQ(written["align"], "UpperRight");
    EXPECT_EQ(written["fontSize"], 28);
    // The bound press action reaches the named object.
    w.frame({press(1200, 40), release(1200, 40)});
    // The click at (1200, 40) hits because this scene's button starts at y = 20, unlike
    // makeScreen's, which starts at 700.
    EXPECT_EQ(w.engine.findByName("pause menu")->getComponent<Receiver>()->opened, 1);
}

namespace {

// A faulty component and the text its error must contain. The component is raw JSON, pasted
// unquoted into a scene's component list.
struct BadStyle {
    const char* what;
    const char* component;  // a component entry of object "hud"
    const char* mustMention;
};

// Each row must be well-formed JSON with a single fault, since the test expects exactly one log
// line per load. Key names are matched with their quotes, so the message has to quote them too.
const BadStyle kBadStyles[] = {
    {"unknown style key", R"({"type": "TextLabel", "style": {"name": "s", "colour": [1, 1, 1]}})",
     "unknown style key \"colour\""},
    {"unknown alignment", R"({"type": "UiButton", "style": {"align": "Centre"}})", "\"align\""},
    {"colour of two channels", R"({"type": "TextLabel", "style": {"color": [1, 1]}})", "\"color\""},
    {"font size as text", R"({"type": "TextLabel", "style": {"fontSize": "big"}})", "\"fontSize\""},
    {"style not an object", R"({"type": "UiButton", "style": "pauseBtn"})", "style object"},
    {"rect of three numbers", R"({"type": "PictureElement", "rect": [0, 0, 10]})", "[x, y, w, h]"},
};

}  // namespace

TEST(GuiStyle, AFaultyStyleFailsTheSceneLoadWithOneLine) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("updraft-gui-styles-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const BadStyle& bad : kBadStyles) {
        SCOPED_TRACE(bad.what);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the scene is loaded. Each row overwrites the same file.
        std::ofstream(dir / "BadStyle.json")
            << R"({"objects": [{"name": "hud", "components": [)" << bad.component << "]}]}";
        // A new world for every row; its constructor also takes the pending log lines, so the
        // count below covers this load alone.
        GuiWorld w({dir.string()});
        logSetQuiet(true);
        // The scene is asked for in lower case while the file is BadStyle.json, and the error must
        // give the file's own spelling.
        EXPECT_FALSE(w.engine.loadScene("badstyle"));
        logSetQuiet(false);
        // Lines logged while quiet are still collected here.
        std::vector<std::string> log = logTakeRecent();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("BadStyle.json"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("object \"hud\""), std::string::npos) << log[0];
        EXPECT_NE(log[0].find(bad.mustMention), std::string::npos) << log[0];
        // A failed load must leave no half-built object behind.
        EXPECT_EQ(w.engine.findByName("hud"), nullptr);
    }
    fs::remove_all(dir);
}

TEST(GuiDump, ListsTheLastRepaintInCanvasUnitsAndDrawingOrder) {
    GuiWorld w;
    w.screenWidth = 2560;
    w.screenHeight = 1600;
    makeScreen(w);
    GuiProbe& p = w.probe();
    // The probe keeps its canvas transform, so the label's rect comes out unscaled although the
    // window is twice the canvas.
    p.draw = [](Gui& gui, GuiProbe&) {
        gui.label({540, 20, 200, 50}, "Paused", {.name = "title"});
    };
    w.frame();
    Json gui = dumpState(w.engine)["gui"];
    ASSERT_TRUE(gui.is_array());
    ASSERT_EQ(gui.size(), 4u);
    // Comparing the whole object also proves that an immediate item has no "retained" key.
    EXPECT_EQ(gui[0], Json::parse(R"({"kind": "label", "rect": [540, 20, 200, 50],
                                      "name": "title", "text": "Paused"})"));
    EXPECT_EQ(gui[1]["kind"], "label");
    EXPECT_EQ(gui[1]["retained"], true);
    // An empty text is still written out, and "retained" appears because the item comes from a
    // component.
    EXPECT_EQ(gui[2], Json::parse(R"({"kind": "texture", "rect": [1000, 20, 260, 120],
                                      "name": "house_ad.png", "text": "", "retained": true})"));
    EXPECT_EQ(gui[3]["kind"], "button");
    EXPECT_EQ(gui[3]["name"], "pauseBtn");
}
