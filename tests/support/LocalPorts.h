#pragma once

namespace testsupport {

// A port on 127.0.0.1 that nobody listens on: bound, then released.
[[nodiscard]] int RefusedPort();

}  // namespace testsupport
