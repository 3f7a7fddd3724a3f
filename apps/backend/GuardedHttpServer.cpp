#include "apps/backend/GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <climits>
#include <optional>

namespace Project::LocalBackend {

namespace {

using Clock = std::chrono::steady_clock;

// A wait for a connection's bytes looks this often whether the server stops.
constexpr int kStopCheckMilliseconds = 50;

// What a connection over its address's bound is told before it is closed.
std::string BusyAnswer() {
    const std::string body = "Too many connections from this address\n";
    return "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The address and port of a socket's peer (or of its own end).
bool Endpoint(socket_t sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(sock, raw, &length) : ::getsockname(sock, raw, &length)) != 0) return false;
    std::array<char, INET6_ADDRSTRLEN> text{};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (!::inet_ntop(AF_INET, &v4->sin_addr, text.data(), text.size())) return false;
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (!::inet_ntop(AF_INET6, &v6->sin6_addr, text.data(), text.size())) return false;
        port = ntohs(v6->sin6_port);
    } else {
        return false;
    }
    ip = text.data();
    return true;
}

// One connection's bytes under the limits: reads share the request's time, writes the answer's,
// and no single wait outlasts its timeout or the server's stop.
// Over TLS the same waits bound the handshake and every record read or written.
class GuardedStream final : public httplib::Stream {
public:
    GuardedStream(socket_t sock, const ConnectionLimits& limits, const std::atomic<socket_t>& listener)
        : sock_(sock), limits_(limits), listener_(listener),
          requestDeadline_(Clock::now() + std::chrono::milliseconds(limits.requestMilliseconds)) {}
    ~GuardedStream() override {
        if (ssl_ != nullptr) {
            SSL_shutdown(ssl_);  // one close notice, not waited for
            SSL_free(ssl_);
        }
    }
    GuardedStream(const GuardedStream&) = delete;
    GuardedStream& operator=(const GuardedStream&) = delete;

    // Speaks TLS from here on; false when the handshake fails or does not finish in the
    // request's time.
    bool Accept(SSL_CTX* context) {
        ssl_ = SSL_new(context);
        if (ssl_ == nullptr || SSL_set_fd(ssl_, static_cast<int>(sock_)) != 1) return false;
        const int flags = ::fcntl(sock_, F_GETFL, 0);
        if (flags < 0 || ::fcntl(sock_, F_SETFL, flags | O_NONBLOCK) != 0) return false;
        for (;;) {
            const int done = SSL_accept(ssl_);
            if (done == 1) return true;
            if (!WaitFor(SSL_get_error(ssl_, done), requestDeadline_)) return false;
        }
    }

    bool is_readable() const override {
        return begin_ < end_ || (ssl_ != nullptr && SSL_pending(ssl_) > 0) ||
               Wait(POLLIN, limits_.readTimeoutMilliseconds, requestDeadline_);
    }
    bool is_writable() const override { return Wait(POLLOUT, limits_.writeTimeoutMilliseconds, AnswerDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        if (ssl_ != nullptr) {
            for (;;) {
                const int got = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT_MAX)));
                if (got > 0) return got;
                const int error = SSL_get_error(ssl_, got);
                if (error == SSL_ERROR_ZERO_RETURN) return 0;
                if (!WaitFor(error, requestDeadline_)) return -1;
            }
        }
        while (begin_ == end_) {
            if (!Wait(POLLIN, limits_.readTimeoutMilliseconds, requestDeadline_)) return -1;
            const ssize_t got = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (got == 0) return 0;
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return -1;
            }
            begin_ = 0;
            end_ = static_cast<std::size_t>(got);
        }
        const std::size_t count = std::min(size, end_ - begin_);
        std::memcpy(ptr, buffer_.data() + begin_, count);
        begin_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        std::size_t sent = 0;
        if (ssl_ != nullptr) {
            while (sent < size) {
                const int put = SSL_write(ssl_, ptr + sent, static_cast<int>(std::min<size_t>(size - sent, INT_MAX)));
                if (put > 0) {
                    sent += static_cast<std::size_t>(put);
                } else if (!WaitFor(SSL_get_error(ssl_, put), AnswerDeadline())) {
                    return -1;
                }
            }
            return static_cast<ssize_t>(sent);
        }
        while (sent < size) {
            if (!Wait(POLLOUT, limits_.writeTimeoutMilliseconds, AnswerDeadline())) return -1;
            const ssize_t put = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                sent += static_cast<std::size_t>(put);
            } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return -1;
            }
        }
        return static_cast<ssize_t>(sent);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Endpoint(sock_, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Endpoint(sock_, false, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    // The answer's time runs from its first byte.
    Clock::time_point AnswerDeadline() const {
        if (!answerDeadline_) answerDeadline_ = Clock::now() + std::chrono::milliseconds(limits_.answerMilliseconds);
        return *answerDeadline_;
    }

    // After a TLS call that could not go on: waits for what it wants; false for any other error.
    bool WaitFor(int error, Clock::time_point deadline) const {
        if (error == SSL_ERROR_WANT_READ) return Wait(POLLIN, limits_.readTimeoutMilliseconds, deadline);
        if (error == SSL_ERROR_WANT_WRITE) return Wait(POLLOUT, limits_.writeTimeoutMilliseconds, deadline);
        return false;
    }

    // Whether the socket gets ready for `events` within the timeout and before the deadline.
    bool Wait(short events, int timeoutMilliseconds, Clock::time_point deadline) const {
        const auto until = std::min(Clock::now() + std::chrono::milliseconds(timeoutMilliseconds), deadline);
        for (;;) {
            if (listener_.load() == INVALID_SOCKET) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return false;
            pollfd entry{sock_, events, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, kStopCheckMilliseconds)));
            if (ready > 0) return true;  // an error or hang-up too: the next call reports it
            if (ready < 0 && errno != EINTR) return false;
        }
    }

    socket_t sock_;
    const ConnectionLimits& limits_;
    const std::atomic<socket_t>& listener_;
    Clock::time_point requestDeadline_;
    mutable std::optional<Clock::time_point> answerDeadline_;
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    SSL* ssl_ = nullptr;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits, const net::LoopbackCertificate* certificate)
    : limits_(limits), wantsTls_(certificate != nullptr) {
    const auto workers = static_cast<std::size_t>(std::max(1, limits_.workers));
    new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    if (certificate == nullptr) return;
    tls_ = SSL_CTX_new(TLS_server_method());
    if (tls_ != nullptr &&
        (SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) != 1 ||
         SSL_CTX_use_certificate(tls_, certificate->certificate()) != 1 ||
         SSL_CTX_use_PrivateKey(tls_, certificate->privateKey()) != 1 || SSL_CTX_check_private_key(tls_) != 1)) {
        SSL_CTX_free(tls_);
        tls_ = nullptr;
    }
}

GuardedHttpServer::~GuardedHttpServer() {
    if (tls_ != nullptr) SSL_CTX_free(tls_);
}

bool GuardedHttpServer::is_valid() const { return !wantsTls_ || tls_ != nullptr; }

bool GuardedHttpServer::ApplyListenBacklog() {
    const socket_t listener = svr_sock_.load();
    return listener != INVALID_SOCKET && ::listen(listener, std::max(1, limits_.listenBacklog)) == 0;
}

bool GuardedHttpServer::Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    int& count = served_[address];
    if (count >= limits_.connectionsPerAddress) {
        if (count == 0) served_.erase(address);
        return false;
    }
    ++count;
    return true;
}

void GuardedHttpServer::Leave(const std::string& address) {
    std::lock_guard lock(mutex_);
    const auto it = served_.find(address);
    if (it != served_.end() && --it->second <= 0) served_.erase(it);
}

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    std::string address;
    int port = 0;
    if (!Endpoint(sock, true, address, port)) address.clear();
    bool served = false;
    {
        GuardedStream stream(sock, limits_, svr_sock_);
        if (tls_ == nullptr || stream.Accept(tls_)) served = Serve(stream, address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

bool GuardedHttpServer::Serve(httplib::Stream& stream, const std::string& address) {
    bool served = false;
    if (Admit(address)) {
        bool closed = false;
        served = process_request(stream, true, closed, nullptr);
        Leave(address);
    } else {
        const std::string answer = BusyAnswer();
        stream.write(answer.data(), answer.size());
    }
    return served;
}

}  // namespace Project::LocalBackend
