/*
 * Makes rotations from angles, an axis or a viewing direction, blends and compares them, and reads
 * Euler angles back. Angles are degrees at the interface and radians inside, halved where a
 * quaternion is built. Euler and eulerAngles rely on the same Z, X, Y order, so a change to one
 * needs the same change in the other. Since q and -q are the same rotation, both the blend and
 * Angle allow for either sign.
 */
#include "engine/Math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/Math/Mathf.h"

namespace Engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied Z, then X, then Y: q = qy * qx * qz. Computed in double so round trips stay tight.
    const double hx = xDeg * (M_PI / 360.0), hy = yDeg * (M_PI / 360.0), hz = zDeg * (M_PI / 360.0);
    // These are sines and cosines of half angles: 90 degrees about Y uses 45, so Euler(0, 90, 0)
    // gives about (0, 0.707, 0, 0.707).
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx
    const double ax = cy * sx, ay = sy * cx, az = -sy * sx, aw = cy * cx;
    // (qy * qx) * qz with qz = (0, 0, sz, cz)
    return {static_cast<float>(ax * cz + ay * sz), static_cast<float>(ay * cz - ax * sz),
            static_cast<float>(aw * sz + az * cz), static_cast<float>(aw * cz - az * sz)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    const double h = angleDeg * (M_PI / 360.0);
    const float s = static_cast<float>(std::sin(h));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(h))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    // Without a direction there is nothing to face, so the result is no rotation.
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    // When up is zero or parallel to f the cross product vanishes, and the X axis takes its place.
    if (r.sqrMagnitude() == 0.0f) r = Vector3::Cross(Vector3::right(), f).normalized();
    if (r.sqrMagnitude() == 0.0f) r = Vector3::right();
    const Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns: r, u, f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // The branches divide by four times the component they solve for first, so the choice keeps
    // that divisor well away from zero. The identity has trace 3, s = 4 and w = 1. A half turn
    // about Y has diagonal (-1, 1, -1) and trace -1, so the m11 branch runs with s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to carry a direction; dividing would give huge values or NaN.
    if (m < 1e-9f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    double cosom = Dot(a, b);
    if (cosom < 0.0) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosom = -cosom;
    }
    double s0, s1;
    // Close rotations make sin(omega) nearly zero, so plain linear weights replace the division,
    // and the final normalisation restores unit length. The limit is about 1.8 degrees between the
    // quaternions, or 3.6 degrees of rotation.
    if (cosom > 0.9995) {
        s0 = 1.0 - t;
        s1 = t;
    } else {
        const double omega = std::acos(std::min(1.0, cosom));
        const double sinom = std::sin(omega);
        s0 = std::sin((1.0 - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{static_cast<float>(s0 * a.x + s1 * b.x), static_cast<float>(s0 * a.y + s1 * b.y),
                      static_cast<float>(s0 * a.z + s1 * b.z), static_cast<float>(s0 * a.w + s1 * b.w)}
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q compare as the same rotation, and the cap keeps rounding
    // from pushing acos out of its domain.
    const float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Differences below roughly 0.16 degrees are reported as exactly 0.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
    // Rotation matrix of q = Ry * Rx * Rz, read back in double.
    const double qx = x, qy = y, qz = z, qw = w;
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double sinX = std::clamp(2.0 * (qw * qx - qy * qz), -1.0, 1.0);
    // Never negative, so X comes out between -90 and 90 before wrapping.
    const double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex, ey, ez;
    ex = std::atan2(sinX, cosX);
    if (cosX > 1e-6) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
        const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
        const double m20 = 2.0 * (qx * qz - qw * qy);
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    constexpr double k = 180.0 / M_PI;
    // Wrapping turns a pitch of -30 into 330, so compare results by DeltaAngle and not by
    // subtraction.
    return {Mathf::Repeat360(static_cast<float>(ex * k)), Mathf::Repeat360(static_cast<float>(ey * k)),
            Mathf::Repeat360(static_cast<float>(ez * k))};
}

}  // namespace Engine
