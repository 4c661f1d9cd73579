/*
 * Spins by a stored angle, read once at start and advanced by frame time.
 */
#include "run/rotate.h"

#include "platform/core/engine.h"

void Rotate::OnStart() {
    angle_ = transform().eulerAngles();
}

void Rotate::OnUpdate() {
    angle_.y += 100.0f * engine().time().deltaTime();
    transform().SetEulerAngles(angle_);
}
