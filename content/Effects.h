#pragma once

#include "engine/scene/Template.h"

namespace content {

// The firefight's templates. Every one-moment copy (flash, shell, pellet, impact, explosion)
// removes itself once its moment is over; the three shot kinds are pooled and go back to the
// pool instead, also when they fly off into the distance without striking anything.

// How far from the runner a pooled shot or bullet may fly before it is put away unspent.
inline constexpr float kShotReach = 45.f;

// The runner's bullet: a tracer tagged "Bullet" on a kinematic body, flown by its Bullet.
engine::Template RunnerBullet();
// A trap enemy's shot: a glowing ball with a trail, tagged "FX", pushed off by the launcher.
engine::Template EnemyShot();
// The heavier shot of a launcher set to the final fight's list.
engine::Template FinalShot();

// A flare at a muzzle: the runner's pistol's is small, the shotgun's wider and brighter.
enum class Gun { Pistol, Rifle, Shotgun };
engine::Template MuzzleFlash(Gun gun);
// A brass case thrown out to the side that drops to the feet of whoever fired it.
engine::Template Shell();
// A shotgun pellet: a spark that flies out along its locator and drops off.
engine::Template Pellet();
// Sparks and dust where a shot struck.
engine::Template Impact();
// A ball of fire where a shot blew up.
engine::Template Explosion();

}  // namespace content
