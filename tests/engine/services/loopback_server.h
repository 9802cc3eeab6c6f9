/*
 * Answers HTTP requests from a background thread, so a test can talk to a real socket in its own
 * process. The constructor opens the listening socket and learns its port before it starts the
 * thread, so the address can be used at once. The thread polls, accepts and serves one client at a
 * time, sharing a stop flag and a request counter with the owner through atomics. Destruction
 * raises the flag, joins the thread and only then closes the listening socket.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A tiny HTTP server on 127.0.0.1 for tests: answers every request with one fixed response, or
// (silent) accepts connections and never answers. It stops when destroyed and after 20 s at most.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string body, int status = 200, bool silent = false)
        : m_body(std::move(body)), m_status(status), m_silent(silent) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side do not collide;
        // getsockname then tells which one it was.
        addr.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, because serve() uses the socket at once.
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int requests() const { return m_requests.load(); }

private:
    void serve() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::vector<int> held;
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice m_stop.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // Counted on accept, before anything is read, so silent connections count too.
            ++m_requests;
            if (m_silent) {
                // Kept open until serve() ends: closing it would show the client a hang-up instead
                // of a missing answer.
                held.push_back(client);
                continue;
            }
            readRequest(client);
            const std::string response =
                "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Type: text/html\r\n" +
                "Content-Length: " + std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            size_t sent = 0;
            while (sent < response.size()) {
                // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
                // that hung up into an error return instead of a SIGPIPE that would end the test
                // process.
                const ssize_t n =
                    ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
        for (int fd : held)
            ::close(fd);
    }
    // Reads up to the blank line that ends the headers and ignores the content. It gives up after
    // 64 KiB, a second of quiet or a hang-up, and the caller answers in those cases too.
    static void readRequest(int client) {
        std::string in;
        char buffer[1024];
        while (in.find("\r\n\r\n") == std::string::npos && in.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            in.append(buffer, static_cast<size_t>(n));
        }
    }

    std::string m_body;
    int m_status;
    bool m_silent;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    // Declared last, so the members the thread uses are initialised before it.
    std::thread m_thread;
};

} // namespace testsupport
