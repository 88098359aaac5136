/*
 * Draws each retained element through Gui and declares its fields and messages for the component
 * registry. drawRetained runs in every GUI pass, so one call serves both to draw and to catch a
 * click. A completed click goes on to press, which runs the callback and then sends the message.
 */
#include "engine/gui/gui_components.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace updraft {

void TextLabel::drawRetained(Gui& gui) {
    gui.label(rect, text, style);
}

void TextLabel::describe(TypeBuilder<TextLabel>& t) {
    t.field("rect", &TextLabel::rect)
        .field("text", &TextLabel::text)
        .field("style", &TextLabel::style)
        .message("SetText", &TextLabel::setText);
}

void PictureElement::drawRetained(Gui& gui) {
    // An element with no picture is skipped, so drawTexture is not asked for an empty name.
    if (!picture.empty()) gui.drawTexture(rect, picture);
}

void PictureElement::describe(TypeBuilder<PictureElement>& t) {
    t.field("rect", &PictureElement::rect)
        .field("picture", &PictureElement::picture)
        .message("SetPicture", &PictureElement::setPicture);
}

void UiButton::drawRetained(Gui& gui) {
    if (gui.button(rect, style, text)) press();
}

void UiButton::press() {
    // onPress may still change message and target for this very click, as both are read after it
    // returns.
    if (onPress) onPress();
    if (message.empty()) return;
    // An unset target means this object; a target that was destroyed reads as gone.
    SceneObject* to = target == ObjectHandle{} ? &object() : target.get();
    if (to) engine().send(*to, message);
}

void UiButton::describe(TypeBuilder<UiButton>& t) {
    t.field("rect", &UiButton::rect)
        .field("style", &UiButton::style)
        .field("text", &UiButton::text)
        .field("target", &UiButton::target)
        .field("message", &UiButton::message)
        .message("SetText", &UiButton::setText);
}

void registerGuiComponents(ComponentRegistry& registry) {
    registry.add<TextLabel>("TextLabel");
    registry.add<PictureElement>("PictureElement");
    registry.add<UiButton>("UiButton");
}

}  // namespace updraft
