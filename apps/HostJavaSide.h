#pragma once

namespace Project {

// The Java side a device would have, as far as the headless host needs it: the engine
// player's activity and the publisher SDK's classes, each call answering null. Without it
// every publisher call fails with a missing class.
void InstallHostJavaSide();

}  // namespace Project
