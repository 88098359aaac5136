/*
 * Fades the scene's Environment between two settings according to where the player stands. onStart
 * records the bright values once; onFrame moves darkness_ towards 0 or 1, and apply writes the
 * blend back into the Environment. Since the blend starts from the recorded values and not from
 * the current ones, repeated writes do not drift. onStart must therefore run before the first
 * onFrame.
 */
#include "game/atmosphere/atmosphere_zone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/quoted_text.h"
#include "engine/physics/collider.h"
#include "engine/render/render_components.h"

namespace updraft {

void AtmosphereZone::describe(TypeBuilder<AtmosphereZone>& t) {
    t.field("darkSkyTop", &AtmosphereZone::darkSkyTop)
        .field("darkSkyHorizon", &AtmosphereZone::darkSkyHorizon)
        .field("darkLight", &AtmosphereZone::darkLight)
        .field("darkAmbient", &AtmosphereZone::darkAmbient)
        .field("useFog", &AtmosphereZone::useFog)
        .field("darkFogColor", &AtmosphereZone::darkFogColor)
        .field("darkFogStart", &AtmosphereZone::darkFogStart)
        .field("darkFogEnd", &AtmosphereZone::darkFogEnd)
        .field("fadeSeconds", &AtmosphereZone::fadeSeconds);
}

namespace {

Environment* findEnvironment(Engine& engine) {
    for (const auto& o : engine.objects()) {
        // Objects that are inactive or on their way out are passed over; of the rest, the first
        // with an Environment wins.
        if (o->isDestroying() || !o->activeInHierarchy()) continue;
        if (auto* env = o->getComponent<Environment>()) return env;
    }
    return nullptr;
}

Vec3 mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void AtmosphereZone::onStart() {
    if (!object().getComponent<BoxCollider>())
        logLine("AtmosphereZone on " + safeQuote(object().name()) +
                " has no box collider: no zone");
    Environment* env = findEnvironment(engine());
    if (!env) {
        logLine("AtmosphereZone on " + safeQuote(object().name()) + " finds no Environment");
        return;
    }
    // Without this handle onFrame returns early, so a scene that had no Environment at the start
    // never fades.
    environment_ = env->object().handle();
    skyTop_ = env->skyTop;
    skyHorizon_ = env->skyHorizon;
    light_ = env->lightColor;
    ambient_ = env->ambient;
    fog_ = env->fog;
    fogColor_ = env->fogColor;
    fogStart_ = env->fogStart;
    fogEnd_ = env->fogEnd;
}

bool AtmosphereZone::contains(Vec3 point) const {
    const BoxCollider* box = object().getComponent<BoxCollider>();
    if (!box) return false;
    // Undoing the rotation lines the box up with the axes. The offset stays in world units, so the
    // box is scaled up to it and nothing is divided by a scale that might be zero.
    Vec3 local = inverse(object().rotation()) * (point - object().position());
    Vec3 scale = object().lossyScale();
    Vec3 half = box->size * 0.5f;
    // With centre 1, half size 5 and scale 2 the span is 2 plus or minus 10, so -8 to 12, edges
    // included. fabs keeps the limit positive under a mirrored scale.
    auto inside = [](float v, float s, float c, float h) {
        return std::fabs(v - c * s) <= h * std::fabs(s);
    };
    return inside(local.x, scale.x, box->center.x, half.x) &&
           inside(local.y, scale.y, box->center.y, half.y) &&
           inside(local.z, scale.z, box->center.z, half.z);
}

void AtmosphereZone::onFrame() {
    SceneObject* envObject = environment_.get();
    Environment* env = envObject ? envObject->getComponent<Environment>() : nullptr;
    if (!env) return;
    SceneObject* player = player_.get();
    // The search by name runs just while the handle yields no object, so a player created later is
    // still found.
    if (!player) {
        player = engine().findByName("Player");
        player_ = player ? player->handle() : ObjectHandle{};
    }
    // A missing or inactive player counts as outside, so the scene fades back to bright.
    float target = player && player->activeInHierarchy() && contains(player->position()) ? 1 : 0;
    // The share of the whole fade this frame covers: 0.15 s of 1.5 s is 0.1. A fadeSeconds of zero
    // or less completes the change in one frame.
    float step = fadeSeconds > 0 ? engine().deltaTime() / fadeSeconds : 1.0f;
    float before = darkness_;
    // Clamping to the target makes darkness_ land on it exactly, so the comparison below ends the
    // writes once the fade has settled.
    darkness_ = target > darkness_ ? std::min(darkness_ + step, target)
                                   : std::max(darkness_ - step, target);
    if (darkness_ != before) apply(*env);
}

void AtmosphereZone::apply(Environment& env) const {
    float t = darkness_;
    env.skyTop = mix(skyTop_, darkSkyTop, t);
    env.skyHorizon = mix(skyHorizon_, darkSkyHorizon, t);
    env.lightColor = mix(light_, darkLight, t);
    env.ambient = mix(ambient_, darkAmbient, t);
    // Fog is blended when both the zone asks for it and the Environment had it on at the start;
    // otherwise its values stay untouched.
    if (useFog && fog_) {
        env.fogColor = mix(fogColor_, darkFogColor, t);
        env.fogStart = fogStart_ + (darkFogStart - fogStart_) * t;
        env.fogEnd = fogEnd_ + (darkFogEnd - fogEnd_) * t;
    }
}

}  // namespace updraft
