#pragma once
// The exact distance between a capsule and a box, and the two places it answers Bullet's questions
// faster than Bullet's general narrowphase: trigger pairs, and the mover's check for overlaps.
//
// Trigger pairs.
// Every pair the broadphase makes has a trigger on one side (see the groups in PhysicsInternal.h),
// and of a trigger contact only "touching or not" is used. Bullet answers it for a capsule and a box
// with its general GJK and, once they overlap, EPA: the runner's trigger capsule standing in the
// ground made that most of a physics step. The capsule is a segment grown by its radius and the box
// (as Bullet has it) a box shrunk by its margin and grown by it again, so the distance between them
// is the distance between the segment and the shrunk box, less both margins: worked out exactly here.
// Pairs of solids (none today) still go through Bullet's algorithm.
#include <memory>

class btBoxShape;
class btCapsuleShape;
class btCollisionDispatcher;
class btCollisionConfiguration;
class btTransform;
class btVector3;

namespace canopy::physics_detail {

// Squared distance between the segment p + t (q - p), t in [0, 1], and the box |x_i| <= h_i.
double segmentBoxDistance2(const double p[3], const double q[3], const double h[3]);

// Distance between the surfaces of a capsule and a box as Bullet has them (the box's edges rounded
// by its margin), negative when they overlap; exact while the capsule's segment stays outside the
// box shrunk by its margin, and at most -(margin + radius) when it does not. When asked, the point
// on the box's surface nearest the segment and the way out of the box from it (world space).
double capsuleBoxDistance(const btCapsuleShape& capsule, const btTransform& capsuleAt, const btBoxShape& box,
                          const btTransform& boxAt, btVector3* pointOnBox = nullptr, btVector3* normalFromBox = nullptr);

class TriggerTouch {
public:
    // Installs the capsule-box trigger test in `dispatcher`, keeping `config`'s own algorithm for
    // pairs of solids. Both must outlive this object, which must outlive their pairs.
    TriggerTouch(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    ~TriggerTouch();
    TriggerTouch(const TriggerTouch&) = delete;
    TriggerTouch& operator=(const TriggerTouch&) = delete;

private:
    struct Create;
    std::unique_ptr<Create> create_;
};

} // namespace canopy::physics_detail
