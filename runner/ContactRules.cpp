#include "runner/ContactRules.h"

#include <algorithm>

namespace canopy {

Hit analizeHit(const Bounds& r, const Bounds& o, float runnerZ, const HitBands& b) {
    Hit h;
    const glm::vec3 os = o.size();
    // An obstacle narrower than its two edge bands (a totem, a monkey, a tunnel wall) is read in
    // thirds: its middle stays the middle, so a hit there is head-on and a graze is told by its side.
    const float band = b.lane * b.hitMinOffset;
    const float edge = os.x >= 2.f * band ? band : os.x / 3.f;

    // Across: the centre of the overlap, measured from the obstacle's left face.
    const float cx = (std::max(r.min.x, o.min.x) + std::min(r.max.x, o.max.x)) * b.hitXOffset - o.min.x;
    if (cx > os.x - edge) h.x = HitLocation::Right;
    else if (cx >= edge) h.x = HitLocation::XMiddle;
    else h.x = HitLocation::Left;

    // Up: the height of the overlap's centre as a fraction of the runner's height.
    const float rh = r.size().y;
    const float cy = (std::max(r.min.y, o.min.y) + std::min(r.max.y, o.max.y)) * b.hitXOffset - r.min.y;
    const float fy = rh > 0.f ? cy / rh : 0.f;
    if (fy < b.hitMinOffset) h.y = HitLocation::Lower;
    else if (fy < b.hitMaxOffset) h.y = HitLocation::YMiddle;
    else h.y = HitLocation::Upper;

    // Along: the runner's z against the obstacle's front and back zones.
    const float depth = o.max.z - o.min.z;
    const float back = depth <= b.hitZOffset ? depth * b.hitXOffset : b.obstacleCornerOffset;
    if (runnerZ < o.min.z + b.obstacleCornerOffset) h.z = HitLocation::Before;
    else if (runnerZ > o.max.z - back) h.z = HitLocation::After;
    else h.z = HitLocation::ZMiddle;
    return h;
}

ContactOut classifyContact(const ContactIn& in, const HitBands& bands) {
    using H = HitLocation;
    using S = StumbleLocation;
    ContactOut out;
    if (in.runner && in.hasPlayer) out.hit = analizeHit(*in.runner, in.obstacle, in.runnerZ, bands);
    const Hit& hit = out.hit;
    const int last = in.lastMove;

    const float centreX = in.obstacle.center().x;
    const bool towards = (in.runnerX < centreX && last == 1) || (in.runnerX > centreX && last == -1) || in.runnerX == centreX;
    const bool reached = in.runner && in.runner->center().z >= in.obstacle.min.z;
    const bool side = hit.z == H::ZMiddle || (towards && hit.z == H::Before && reached);

    // The side rules below still apply after the dance.
    out.dance = in.name == "movingMesh" && towards && hit.z == H::Before && reached;

    auto stumble = [&](S where) {
        out.stumbles = true;
        out.where = where;
    };
    if (side) {
        out.fixLane = last != 0;
        if (hit.x == H::Right) {
            out.pushLane = in.name == "hangBridge 1" && last == 1 ? -1 : 1;
            stumble(S::RightSide);
        } else if (hit.x == H::Left) {
            out.pushLane = -1;
            stumble(S::LeftSide);
        }
    } else if (hit.x != H::XMiddle && last != 0) {
        // A corner: the front ones only stumble, the back ones also push the runner back into its lane.
        if (hit.z == H::Before) {
            stumble(hit.x == H::Left ? S::FrontLeftCorner : S::FrontRightCorner);
        } else if (hit.z == H::After) {
            out.pushLane = hit.x == H::Left ? -1 : 1;
            stumble(hit.x == H::Left ? S::BackLeftCorner : S::BackRightCorner);
        }
    } else if (hit.z == H::Before) {
        // Head-on (also whenever no lane change has happened yet).
        stumble(hit.y == H::Upper ? S::FrontUpper : hit.y == H::YMiddle ? S::FrontMiddle : S::FrontLower);
    }
    return out;
}

bool isDeadly(StumbleLocation l) {
    using S = StumbleLocation;
    return l == S::FrontLower || l == S::FrontMiddle || l == S::FrontUpper;
}

const char* hitName(HitLocation l) {
    static const char* const names[] = {"Left", "XMiddle", "Right", "Upper", "YMiddle", "Lower", "Before", "ZMiddle", "After"};
    const int i = int(l);
    return i >= 0 && i < 9 ? names[i] : "?";
}

const char* stumbleText(StumbleLocation l) {
    using S = StumbleLocation;
    switch (l) {
    case S::LeftSide: return " Left Side";
    case S::RightSide: return " Right Side";
    case S::FrontLower: return " Front Lower";
    case S::FrontMiddle: return " Front Middle";
    case S::FrontUpper: return " Front Upper";
    case S::FrontLeftCorner: return " Front Left Corner";
    case S::FrontRightCorner: return " Front Right Corner";
    case S::BackLeftCorner: return " Back Left Corner";
    case S::BackRightCorner: return " Back Right Corner";
    default: return "";
    }
}

} // namespace canopy
