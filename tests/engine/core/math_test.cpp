// Reference values were computed independently with NumPy from the rotation matrices
// Ry(y) * Rx(x) * Rz(z) and the look-rotation axes (x = up x f, y = f x x).
#include "engine/core/math.h"

#include <gtest/gtest.h>

using namespace updraft;

namespace {

// The tolerance is absolute and applies to each component, which suits the unit vectors compared
// here; larger coordinates would need a wider one.
void expectNear(Vec3 a, Vec3 b, float tol = 2e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Angles in degrees, and where the rotation they describe must take the forward, right and up
// axes.
struct EulerCase {
    Vec3 euler, forward, right, up;
};

// clang-format off
const EulerCase kEulerCases[] = {
    // ring poses of both courses, then generic ones
    {{-1.525879e-05f, 75.38705f, 180}, {0.9676522f, 0.0000003f, 0.2522881f}, {-0.2522881f, 0, 0.9676522f}, {0.0000003f, -1, 0.0000001f}},
    {{-1.525879e-05f, 120.0567f, -180}, {0.8655302f, 0.0000003f, -0.5008568f}, {0.5008568f, 0, 0.8655302f}, {0.0000002f, -1, -0.0000001f}},
    {{10.06258f, 56.60385f, 175.0579f}, {0.8220422f, -0.1747237f, 0.5419577f}, {-0.5358114f, 0.0848238f, 0.8400661f}, {-0.1927504f, -0.9809570f, -0.0238902f}},
    {{9.363049f, 260.908f, 180}, {-0.9742806f, -0.1626897f, -0.1559149f}, {0.1580202f, 0, -0.9874359f}, {0.1606456f, -0.9866773f, 0.0257083f}},
    {{30, 45, 60}, {0.6123724f, -0.5f, 0.6123724f}, {0.6597396f, 0.75f, -0.0473672f}, {-0.4355957f, 0.4330127f, 0.7891491f}},
    {{-80, 200, -30}, {-0.0593912f, 0.9848078f, -0.1631759f}, {-0.9822097f, -0.0868241f, -0.1665102f}, {-0.1781481f, 0.1503837f, 0.9724443f}},
    {{0, 271.96f, 0}, {-0.9994149f, 0, 0.0342018f}, {0.0342018f, 0, 0.9994149f}, {0, 1, 0}},
};
// clang-format on

float wrap(float a) {
    // fmod keeps the sign of its first argument, so -80 stays -80 and is lifted to 280. A tiny
    // negative angle lands next to 360 instead of 0, which angleDiff makes up for.
    float r = std::fmod(a, 360.0f);
    return r < 0 ? r + 360.0f : r;
}

float angleDiff(float a, float b) {
    float d = std::fabs(wrap(a) - wrap(b));
    // The gap is measured round the circle: 359 and 1 differ by 358 directly, but by 2 the short
    // way.
    return std::min(d, 360.0f - d);
}

}  // namespace

TEST(Euler, RotationMatchesReferenceAxes) {
    for (const EulerCase& c : kEulerCases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        Quat q = fromEuler(c.euler);
        expectNear(q * Vec3::forward(), c.forward);
        expectNear(q * Vec3::right(), c.right);
        expectNear(q * Vec3::up(), c.up);
    }
}

// The cases hold negative angles, so -80 has to come back as 280 and the comparison goes through
// angleDiff. Their pitches stay within -90 to 90: beyond that the same rotation has a second
// spelling, as (100, 0, 0) equals (80, 180, 180), and a new case there might return in the other
// form.
TEST(Euler, BackToTheSameAnglesInZeroTo360) {
    for (const EulerCase& c : kEulerCases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        Vec3 e = toEuler(fromEuler(c.euler));
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_LT(angleDiff(e.x, c.euler.x), 2e-3f);
        EXPECT_LT(angleDiff(e.y, c.euler.y), 2e-3f);
        EXPECT_LT(angleDiff(e.z, c.euler.z), 2e-3f);
    }
}

TEST(Euler, SignConventionOfEachAxis) {
    // Positive x lowers the nose, positive y turns it toward +x, positive z raises the +x wing.
    EXPECT_LT((fromEuler({10, 0, 0}) * Vec3::forward()).y, 0);
    EXPECT_GT((fromEuler({0, 10, 0}) * Vec3::forward()).x, 0);
    EXPECT_GT((fromEuler({0, 0, 10}) * Vec3::right()).y, 0);
}

TEST(Euler, StraightDownKeepsTheHeading) {
    Quat q = fromEuler({90, 30, 0});
    expectNear(q * Vec3::forward(), {0, -1, 0});
    // With the nose straight down, heading and roll turn about the same line, so different angles
    // give the same rotation. The check therefore compares the up axis after the round trip, not
    // the angles.
    expectNear(fromEuler(toEuler(q)) * Vec3::up(), q * Vec3::up());
}

TEST(LookRotation, MatchesReferenceAxes) {
    struct Case {
        Vec3 dir, right, up;
    } cases[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0.3f, -0.5f, 2}, {0.9889364f, 0, -0.1483405f}, {0.0356028f, 0.9707710f, 0.2373523f}},
        {{-1, 2, -1}, {-0.7071068f, 0, 0.7071068f}, {0.5773503f, 0.5773503f, 0.5773503f}},
    };
    for (const Case& c : cases) {
        Quat q = lookRotation(c.dir);
        // The directions are not all of unit length, (-1, 2, -1) for one, so the expected forward
        // axis is the normalized direction.
        expectNear(q * Vec3::forward(), normalize(c.dir));
        expectNear(q * Vec3::right(), c.right);
        expectNear(q * Vec3::up(), c.up);
    }
}

TEST(LookRotation, DegenerateInputsStayFinite) {
    // A zero direction has no heading to take, and the identity is the agreed answer.
    EXPECT_EQ(lookRotation({0, 0, 0}), Quat::identity());
    Quat up = lookRotation({0, 1, 0});
    // Straight up is parallel to the up axis, so up x f is zero and gives no right axis. The roll
    // is left open and just the forward axis is checked.
    expectNear(up * Vec3::forward(), {0, 1, 0});
}

TEST(Slerp, HalfwayAndClampedEnds) {
    Quat a = Quat::identity(), b = angleAxis(90, Vec3::up());
    expectNear(slerp(a, b, 0.5f) * Vec3::forward(), {0.7071068f, 0, 0.7071068f});
    // A t outside 0 to 1 stops at the nearer end instead of turning past it.
    expectNear(slerp(a, b, 2.0f) * Vec3::forward(), b * Vec3::forward());
    expectNear(slerp(a, b, -1.0f) * Vec3::forward(), Vec3::forward());
}

TEST(Slerp, TakesTheShortWay) {
    // 10 and 350 degrees about y: halfway is straight ahead, not behind.
    Quat a = angleAxis(10, Vec3::up()), b = angleAxis(350, Vec3::up());
    // Averaging the plain numbers would give 180, which faces backwards.
    expectNear(slerp(a, b, 0.5f) * Vec3::forward(), Vec3::forward());
    // The same with b given as its negated (equal) quaternion.
    Quat nb{-b.x, -b.y, -b.z, -b.w};
    expectNear(slerp(a, nb, 0.5f) * Vec3::forward(), Vec3::forward());
}

// The difference is brought into the half circle first: 190 counts as -170, so halfway is -85. The
// result itself is not wrapped, which is why 350 to 10 gives 350 + 10 = 360 and not 0.
TEST(LerpAngle, SwingsTheShortWay) {
    EXPECT_FLOAT_EQ(lerpAngle(0, 170, 0.5f), 85);
    EXPECT_FLOAT_EQ(lerpAngle(0, 190, 0.5f), -85);  // the other way round
    EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(lerpAngle(0, 190, 3.0f), -170);  // t clamped to 1
}

TEST(Lerp, ClampsT) {
    // 2 + 0.25 * (4 - 2) = 2.5; the next two lines put t below 0 and above 1 and expect the end
    // values.
    EXPECT_FLOAT_EQ(lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerp(2, 4, 7), 4);
    expectNear(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3});
}
