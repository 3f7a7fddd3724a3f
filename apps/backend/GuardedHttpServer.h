#pragma once

#include <httplib.h>
#include <openssl/types.h>

#include <map>
#include <mutex>
#include <string>

#include "apps/backend/ConnectionLimits.h"
#include "platform/net/LoopbackCertificate.h"

namespace Project::LocalBackend {

// A cpp-httplib server that serves every connection under ConnectionLimits: one request per
// connection, read within the request time and each wait for bytes bounded, the answer
// written within its own time, and at most a bound of connections per client address at once
// (one more is answered "503 Service Unavailable" and closed). A deep listen queue keeps a
// burst of connections from being dropped and retried by the clients' systems. Stopping the
// server ends the connections being served at their next wait. Given a certificate, it speaks
// TLS on every connection under the same limits (the handshake counts as reading the request).
class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits = {}, const net::LoopbackCertificate* certificate = nullptr);
    ~GuardedHttpServer() override;
    GuardedHttpServer(const GuardedHttpServer&) = delete;
    GuardedHttpServer& operator=(const GuardedHttpServer&) = delete;

    // False when a certificate was given and TLS cannot use it.
    [[nodiscard]] bool is_valid() const override;

    [[nodiscard]] const ConnectionLimits& limits() const noexcept { return limits_; }
    // After bind_to_any_port: applies the limits' listen backlog; false when the system refuses.
    bool ApplyListenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool Serve(httplib::Stream& stream, const std::string& address);
    bool Admit(const std::string& address);
    void Leave(const std::string& address);

    ConnectionLimits limits_;
    bool wantsTls_ = false;
    SSL_CTX* tls_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, int> served_;  // client address -> connections being served
};

}  // namespace Project::LocalBackend
