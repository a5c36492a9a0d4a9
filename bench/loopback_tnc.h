#pragma once
// A TNC for the live benchmarks: a listening socket on a free port of 127.0.0.1 that sends one
// client a whole capture as fast as the loopback carries it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace orvella::bench {

inline std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The listening socket, or -1; port receives its port.
inline int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

// Accepts one client, sends it everything, closes.
inline void ServeOnce(int listener, const std::string& bytes) {
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    for (std::size_t sent = 0; client >= 0 && sent < bytes.size();) {
        const ssize_t got = ::send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (got <= 0)
            break;
        sent += static_cast<std::size_t>(got);
    }
    if (client >= 0)
        ::close(client);
}

}  // namespace orvella::bench
