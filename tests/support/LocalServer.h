#pragma once

#include <httplib.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace testsupport {

// Runs an HTTP(S) server of cpp-httplib on 127.0.0.1 at a free port until the object goes.
// Routes are added to server() before Start; Start returns once the server accepts.
template <class Server = httplib::Server>
class LocalServer {
public:
    template <class... Args>
    explicit LocalServer(Args&&... args) : server_(std::forward<Args>(args)...) {
        server_.set_keep_alive_max_count(1);  // no idle connections to wait for when stopping
    }
    ~LocalServer() { Stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    [[nodiscard]] Server& server() noexcept { return server_; }

    void Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("the local server found no port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    [[nodiscard]] int port() const noexcept { return port_; }
    // "http://127.0.0.1:<port>" + path (the scheme given for a TLS server).
    [[nodiscard]] std::string Url(const std::string& path = "", const std::string& scheme = "http") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace testsupport
