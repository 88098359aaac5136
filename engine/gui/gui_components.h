#pragma once
// Retained UI: text labels, picture elements and buttons that live on scene objects and draw
// themselves in every GUI pass, above the immediate-mode GUI, in the canvas transform (rects
// in the 1280 x 800 reference canvas). An element whose object is inactive in the hierarchy is
// neither drawn nor clickable.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/gui/gui.h"
#include "engine/gui/gui_style.h"

namespace updraft {

// Base of the retained elements; the GuiSystem draws them after every component's onGui.
class RetainedElement : public Component {
public:
    // One GUI pass of this element (the canvas transform is set).
    virtual void drawRetained(Gui& gui) = 0;
    void onRetainedGui(Gui& gui) final { drawRetained(gui); }
};

// Text in a rect. Fields: rect, text, style. Message: SetText (text).
class TextLabel : public RetainedElement {
public:
    Rect rect;  // canvas units
    std::string text;
    GuiStyle style;

    void setText(const std::string& value) { text = value; }
    void drawRetained(Gui& gui) override;
    static void describe(TypeBuilder<TextLabel>& t);
};

// A picture stretched to a rect; the picture can change at run time (the house-ad panel shows
// a downloaded one by name). Fields: rect, picture. Message: SetPicture (text).
class PictureElement : public RetainedElement {
public:
    Rect rect;            // canvas units
    std::string picture;  // under assets/textures, or a downloaded picture's name; empty: none

    void setPicture(const std::string& name) { picture = name; }
    void drawRetained(Gui& gui) override;
    static void describe(TypeBuilder<PictureElement>& t);
};

// A button with a bound press action: on each click it calls `onPress`, then sends the named
// message `message` (no argument) to `target`. Fields: rect, style, text, target (an object
// name; none: this object), message. Message: SetText (text).
class UiButton : public RetainedElement {
public:
    Rect rect;  // canvas units
    GuiStyle style;
    std::string text;
    ObjectHandle target;            // empty: this object; destroyed: the message goes nowhere
    std::string message;            // empty: no message
    std::function<void()> onPress;  // for code; called before the message is sent

    void setText(const std::string& value) { text = value; }
    void drawRetained(Gui& gui) override;
    static void describe(TypeBuilder<UiButton>& t);

private:
    void press();
};

// Registers TextLabel, PictureElement and UiButton.
void registerGuiComponents(ComponentRegistry& registry);

}  // namespace updraft
