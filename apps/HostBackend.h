#pragma once

#include <iosfwd>

namespace Project {

// The host's backend step: the local backend on 127.0.0.1, the installation's guest signed in
// through the backend SDK (its id kept in the protected credential storage), one player event,
// and what the backend received.
class HostBackend {
public:
    HostBackend(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    // False, with the failure on `err`, when a step fails.
    bool Run(double timeoutSeconds);

private:
    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace Project
