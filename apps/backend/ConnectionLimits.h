#pragma once

namespace Project::LocalBackend {

// How long and how many connections the local backend serves, so that slow or numerous
// clients of one address cannot keep the others waiting.
struct ConnectionLimits {
    // Threads that serve connections.
    int workers = 32;
    // Connections of one client address served at once; more are answered 503 at once.
    int connectionsPerAddress = 16;
    // The whole request (line, headers, body) arrives within this time of being taken up.
    int requestMilliseconds = 10000;
    // Longest wait for the next bytes of a request.
    int readTimeoutMilliseconds = 5000;
    // Longest wait to hand the next bytes of an answer over; the whole answer within answerMilliseconds.
    int writeTimeoutMilliseconds = 5000;
    int answerMilliseconds = 30000;
    // Connections the system queues before the server takes them up.
    int listenBacklog = 4096;
};

}  // namespace Project::LocalBackend
